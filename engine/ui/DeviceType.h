#pragma once
// Device class of the screen, chosen from its height divided by its width: tablets (4:3 and
// squarer) lay the interface out by height, tall phones (19.5:9 and taller) push the header
// down below the notch.
namespace vorlin {

class CanvasScaler;

enum class DeviceType { iPhone = 0, iPhoneX = 1, iPad = 2 };

constexpr float kTabletMaxAspect = 1.3433334f;     // height / width at or below: iPad
constexpr float kTallPhoneMinAspect = 2.0444443f;  // height / width above: iPhoneX

DeviceType DeviceTypeForScreen(int width, int height);
DeviceType DeviceTypeForAspect(float heightOverWidth);
// On iPad the canvas matches the reference height (match 1); other devices keep their setting.
void ApplyDeviceType(DeviceType type, CanvasScaler& scaler);
const char* DeviceTypeName(DeviceType type);

}  // namespace vorlin
