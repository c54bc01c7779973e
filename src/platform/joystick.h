#pragma once
// A joystick as the 3D camera reads it: six axes of -32767..32767 and a button mask, polled from
// the frame's timer. The Linux implementation reads /dev/input/js*; tests use a fake.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct joystickReading {
    std::array<int, 6> axes{}; // X, Y, Z, R, U, V
    uint32_t buttons = 0;      // bit 0: button 1
};

class joystickDevice {
  public:
    virtual ~joystickDevice() = default;
    // 6 axes: a SpaceOrb-type device; 3 or more: one with a third axis.
    virtual int axisCount() const = 0;
    // The position now; false when it cannot be read (`out` keeps the last readings).
    virtual bool read(joystickReading& out) = 0;
    // The readings taken when the device was opened.
    virtual const joystickReading& centre() const = 0;
};

// Kinds of listJoysticks: 0 normal, 1 an extra axis, 2 a SpaceOrb-type device.
struct joystickInfo {
    int id = 0;
    int kind = 0;
};

// Opens joystick `id` (0-15) and reads its centre. None when it cannot be opened or read;
// `unplugged` is set when the device exists but reports itself gone.
std::unique_ptr<joystickDevice> openJoystick(int id, bool& unplugged);
// The joysticks whose capabilities and position can be read, ids 0 to 15.
std::vector<joystickInfo> listJoysticks();
