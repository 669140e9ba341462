#pragma once

#include <string>

namespace eng {
class Device;
}

// The device record sent to the lobby server at start-up: platform tag, unique identifier, device name,
// model and the application's version.
class DeviceInfo {
public:
    static constexpr const char* Platform = "gps";

    DeviceInfo() = default;
    DeviceInfo(std::string udid, std::string name, std::string model, std::string version);
    // The platform's identifier, name, model and application version.
    explicit DeviceInfo(const eng::Device& device);

    std::string platform = Platform;
    std::string deviceUDID;
    std::string deviceName;
    std::string deviceModel;
    std::string buildVersion;
};
