#include "game/ui/UiText.h"

#include <charconv>
#include <unordered_map>

#include "engine/ui/Text.h"
#include "game/ui/UiHooks.h"

namespace vorlin {

namespace {
// The interface's wording, used until the localization table holds these keys.
const std::unordered_map<std::string_view, std::string_view>& OwnTexts() {
    static const std::unordered_map<std::string_view, std::string_view> texts{
        {"DoYouWantToExit", "确定要退出{0}吗?"},
        {"GameName", "Vorlin"},
        {"Yes", "是"},
        {"No", "否"},
        {"DrawARamp", "画一条坡道!"},
        {"Nice", "漂亮!"},
        {"HighscoreX", "最高分 {0}"},
        {"NewHighscoreX", "新纪录 {0}!"},
        {"Level", "关卡"},
        {"TapToPlay", "点击开始"},
        {"TapToContinue", "点击继续"},
        {"NoMoreIce", "冰块用完了!"},
        {"DrawFinalRamp", "画出最后的跳台!"},
        {"Collect", "领取"},
        {"ChestRoom", "打开宝箱"},
        {"NoThanks", "不用了,谢谢"},
        {"Paused", "暂停"},
        {"Resume", "继续"},
        {"SuperPower", "超级冲刺"},
        {"SuperPowerDesc", "看一段视频,以冲刺状态开始本关!"},
        {"LevelComplete", "关卡完成!"},
        {"LevelFailed", "挑战失败"},
        {"Skip", "跳过"},
        {"Close", "关闭"},
        {"Ad", "广告"},
        {"VideoReward", "看完视频即可获得奖励"},
    };
    return texts;
}
}  // namespace

std::string UiText::Get(std::string_view key) {
    const std::string k(key);
    std::string text = UiHooks::Localize(k);
    if (text != k && !text.empty()) return text;
    auto it = OwnTexts().find(key);
    return it == OwnTexts().end() ? k : std::string(it->second);
}

std::string UiText::ReplaceFirstArg(std::string_view pattern, std::string_view arg) {
    std::string out;
    out.reserve(pattern.size() + arg.size());
    for (size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 3, "{0}") == 0) {
            out += arg;
            i += 3;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

std::string UiText::Format(std::string_view key, std::string_view arg) {
    return ReplaceFirstArg(Get(key), arg);
}

void UiText::SetRich(Text& label, std::string_view text, int baseSize) {
    constexpr std::string_view open = "<size=", close = "</size>";
    if (text.substr(0, open.size()) == open) {
        const size_t end = text.find('>');
        int size = 0;
        if (end != std::string_view::npos) {
            auto [p, ec] = std::from_chars(text.data() + open.size(), text.data() + end, size);
            if (ec == std::errc() && p == text.data() + end && size > 0) {
                std::string_view inner = text.substr(end + 1);
                if (inner.size() >= close.size() && inner.substr(inner.size() - close.size()) == close)
                    inner.remove_suffix(close.size());
                label.SetFontSize(std::max(1, size * baseSize / 100));
                label.SetText(inner);
                return;
            }
        }
    }
    label.SetFontSize(baseSize);
    label.SetText(text);
}

}  // namespace vorlin
