#pragma once
// The tutorial clips, recorded from the game's own level pieces: the blocks and spikes of the
// chunks around a move, the hand that draws the stroke, the ice that appears under it and the
// rider that rides it.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace vorlin {

struct ChunkLayout;
struct VideoClip;

// One chunk placed in a clip: its layout and the centre of its floor line.
struct ClipChunk {
    const ChunkLayout* layout = nullptr;
    glm::vec2 centre{0.0f};
};

struct StrokeClipScene {
    std::string name;
    std::vector<ClipChunk> chunks;
    glm::vec2 riderStart{0.0f};
    glm::vec2 strokeStart{0.0f}, strokeEnd{0.0f};
    glm::vec2 riderExit{0.0f};
    std::vector<glm::vec2> balls;  // round obstacles to show
};

inline constexpr int kTutorialClipSize = 256;

std::shared_ptr<VideoClip> MakeStrokeClip(const StrokeClipScene& scene);

}  // namespace vorlin
