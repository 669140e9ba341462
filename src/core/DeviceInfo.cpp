/*
 * Builds the device record from four strings, or from the platform's device object by delegating
 * to the first form; `platform` keeps its default in both.
 */
#include "core/DeviceInfo.h"

#include "engine/platform/Device.h"

#include <utility>

DeviceInfo::DeviceInfo(std::string udid, std::string name, std::string model, std::string version)
    : deviceUDID(std::move(udid)), deviceName(std::move(name)), deviceModel(std::move(model)),
      buildVersion(std::move(version))
{
}

DeviceInfo::DeviceInfo(const eng::Device& device)
    : DeviceInfo(device.UniqueIdentifier(), device.Name(), device.Model(), device.ApplicationVersion())
{
}
