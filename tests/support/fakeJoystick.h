#pragma once
// A scripted joystick: the test sets the centre, the position now and whether it can be read.

#include "platform/joystick.h"

class fakeJoystick : public joystickDevice {
  public:
    explicit fakeJoystick(int axes = 2) : axes(axes) {}
    int axisCount() const override { return axes; }
    bool read(joystickReading& out) override {
        if (!readable)
            return false;
        out = now;
        return true;
    }
    const joystickReading& centre() const override { return middle; }

    int axes;
    joystickReading middle;
    joystickReading now;
    bool readable = true;
};
