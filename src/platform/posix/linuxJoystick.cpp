// Joysticks through the Linux joystick interface (/dev/input/jsN): the axis count by ioctl, the
// state kept from the events read without blocking at each poll. Axis values are -32767..32767,
// the range the camera's dead-zone arithmetic expects.

#include "platform/joystick.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Owns the descriptor and closes it on destruction. The driver reports changes, not positions, so
// `now` has to persist between polls, while `middle` keeps the copy made by takeCentre.
class linuxJoystick : public joystickDevice {
  public:
    linuxJoystick(int fd, int axes) : fd(fd), axes(axes) {}
    ~linuxJoystick() override { close(fd); }
    linuxJoystick(const linuxJoystick&) = delete;
    linuxJoystick& operator=(const linuxJoystick&) = delete;

    int axisCount() const override { return axes; }
    const joystickReading& centre() const override { return middle; }

    // Drains the pending events into the state; false when the device has gone.
    bool poll() {
        js_event e{};
        for (;;) {
            const ssize_t n = ::read(fd, &e, sizeof e);
            if (n == static_cast<ssize_t>(sizeof e)) {
                // After an open the driver first sends the present state as events marked
                // JS_EVENT_INIT. Dropping the mark lets them pass as ordinary events, so the first
                // poll already yields the starting position.
                const unsigned type = e.type & ~static_cast<unsigned>(JS_EVENT_INIT);
                // The bounds keep the index inside the six axes and the shift inside the 32-bit
                // mask; events with higher numbers are read and dropped.
                if (type == JS_EVENT_AXIS && e.number < 6)
                    now.axes[e.number] = e.value;
                else if (type == JS_EVENT_BUTTON && e.number < 32) {
                    if (e.value)
                        now.buttons |= 1u << e.number;
                    else
                        now.buttons &= ~(1u << e.number);
                }
                continue;
            }
            // Only an empty queue counts as success. End of file, a short read or another error
            // returns false.
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    bool read(joystickReading& out) override {
        if (!poll())
            return false;
        out = now;
        return true;
    }
    void takeCentre() { middle = now; }

  private:
    int fd;
    int axes;
    joystickReading now;
    joystickReading middle;
};

// Opens the device and runs the first poll, which must come before takeCentre or the centre would
// be all zeros. Once the object exists it owns the descriptor, so only the failure before that
// closes it by hand.
std::unique_ptr<linuxJoystick> openDevice(int id, bool& unplugged) {
    unplugged = false;
    const std::string path = "/dev/input/js" + std::to_string(id);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    unsigned char axes = 0;
    if (ioctl(fd, JSIOCGAXES, &axes) < 0) {
        close(fd);
        return nullptr;
    }
    auto device = std::make_unique<linuxJoystick>(fd, axes);
    if (!device->poll()) {
        unplugged = errno == ENODEV;
        return nullptr;
    }
    device->takeCentre();
    return device;
}

} // namespace

std::unique_ptr<joystickDevice> openJoystick(int id, bool& unplugged) {
    return openDevice(id, unplugged);
}

std::vector<joystickInfo> listJoysticks() {
    std::vector<joystickInfo> out;
    for (int id = 0; id < 16; ++id) {
        bool unplugged = false;
        const auto device = openDevice(id, unplugged);
        if (!device)
            continue;
        const int axes = device->axisCount();
        // Exactly 6 axes give kind 2, 3 to 5 or more than 6 give kind 1, fewer give 0. The device
        // is closed again at the end of each round.
        out.push_back({id, axes == 6 ? 2 : axes >= 3 ? 1 : 0});
    }
    return out;
}
