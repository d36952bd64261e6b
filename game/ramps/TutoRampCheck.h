#pragma once
// The stroke rules inside a tutorial zone and the test of a finished stroke against the zone's
// guide line: snapping of the start, points left of the line ignored, and on release either the
// zone is validated (normal time returns) or the whole stroke and its trail are destroyed and the
// player draws again.
#include <vector>

#include <glm/glm.hpp>

namespace vorlin {

struct FrameLoopHooks;
struct RampHooks;

class Ramp;
class TutorialManager;
class TutoZone;

struct TutoRampCheck {
    static constexpr float kSnapMin = 0.8f;
    static constexpr float kSnapMax = 3.0f;
    static constexpr float kStartTolerance = 1.0f;
    static constexpr float kEndTolerance = 1.0f;
    static constexpr float kOvershoot = 1.5f;  // how far past the line's end a stroke may run
    static constexpr float kCorridor = 0.9f;   // how far any corner of the stroke may stray from the line
    static constexpr float kMaxAngleDegrees = 8.0f;
    static constexpr float kAlignedDot = 0.95f;

    // Drawing rules of the active zone.
    static void SnapStrokeStart(const TutoZone& zone, glm::vec3& start);
    static bool IsLeftOfLine(const TutoZone& zone, const glm::vec3& point);

    // The release check of the active zone's stroke (the frame loop's CheckTutorialRamp).
    static void CheckRamp(TutorialManager& tutorial);
    static bool IsTutoRampValid(const Ramp& lastRamp, const TutoZone& zone);
    // The line test itself, on the stroke's corners in drawing order (its first start, then each
    // segment's end). Every zone asks for a stroke that starts near the line's start, ends near its
    // end, keeps close to the line and never runs back; a perfect zone also wants it straight and
    // at the line's angle.
    static bool IsStrokeValid(const std::vector<glm::vec3>& corners, const glm::vec3& lineStart,
                              const glm::vec3& lineEnd, bool requirePerfectDrawing, bool straight);
    static std::vector<glm::vec3> StrokeCorners(const Ramp& lastRamp);
    static std::vector<Ramp*> CreateRampGraph(const Ramp& lastRamp);
    static bool TutoRampIsStraight(const Ramp& lastRamp);
    static bool PointsAreAligned(const glm::vec3& from, const glm::vec3& to);
    static glm::vec3 GetChainedRampStartPos(const Ramp& endRamp);
    static void DestroyChainRamp(Ramp* endRamp);

    // Wires the drawing and frame-loop hooks to the rules above, on the tutorial's active zone.
    static void Wire(FrameLoopHooks& loop, RampHooks& ramps, TutorialManager& tutorial);
};

}  // namespace vorlin
