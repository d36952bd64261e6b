/*
 * Sorts screens into device classes by height over width and adjusts a canvas scaler for tablets.
 */
#include "engine/ui/DeviceType.h"

#include "engine/ui/Canvas.h"

namespace vorlin {

DeviceType DeviceTypeForAspect(float ratio) {
    // 768x1024 gives 1.33 and is an iPad, 1080x1920 gives 1.78 and is an iPhone, 1125x2436 gives
    // 2.17 and is an iPhoneX. Landscape sizes fall below 1 and count as iPad.
    if (ratio <= kTabletMaxAspect) return DeviceType::iPad;
    if (ratio > kTallPhoneMinAspect) return DeviceType::iPhoneX;
    return DeviceType::iPhone;
}

DeviceType DeviceTypeForScreen(int width, int height) {
    if (width <= 0 || height <= 0) return DeviceType::iPhone;
    return DeviceTypeForAspect(float(height) / float(width));
}

void ApplyDeviceType(DeviceType type, CanvasScaler& scaler) {
    if (type == DeviceType::iPad) scaler.matchWidthOrHeight = 1.0f;
}

const char* DeviceTypeName(DeviceType type) {
    switch (type) {
        case DeviceType::iPhone:
            return "iPhone";
        case DeviceType::iPhoneX:
            return "iPhoneX";
        case DeviceType::iPad:
            return "iPad";
    }
    return "iPhone";
}

}  // namespace vorlin
