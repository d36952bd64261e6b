/*
 * Judges a finished tutorial stroke against the zone's guide line and connects these rules to the
 * drawing and frame-loop hooks. A stroke is a chain of ramps linked backwards through
 * PreviousRamp, so the walks here start at the last segment. CheckRamp turns the chain into corner
 * points, tests them, and then either validates the zone or destroys the chain. There is no state
 * of its own: the active zone belongs to the tutorial, and the current ramp and trail to the
 * drawer.
 */
#include "game/ramps/TutoRampCheck.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/FrameLoopHooks.h"
#include "game/core/GameController.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampDrawer.h"
#include "game/ramps/RampHooks.h"
#include "game/ui/TutorialManager.h"
#include "game/world/TutoZone.h"

namespace vorlin {

namespace {

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

// A chain is never longer than the level's ramp list; the bound guards against a broken link.
size_t ChainGuard() {
    // The extra 1024 keeps the walks going when there is no controller or the chain has segments
    // missing from its list.
    return (GameController::Instance ? GameController::Instance->_ramps.size() : 0) + 1024;
}

}  // namespace

// Pulls a start between 0.8 and 3 units away onto a circle of radius 0.8 around the line's start,
// keeping its direction. A start 2 units off moves to 0.8, inside the 1.0 that IsStrokeValid
// accepts; one at 0.5 or 3.5 stays. The lower bound also rules out a division by zero.
void TutoRampCheck::SnapStrokeStart(const TutoZone& zone, glm::vec3& start) {
    const glm::vec3 a = zone.LineStart();
    const glm::vec3 d = start - a;
    const float m = glm::length(d);
    if (m > kSnapMin && m < kSnapMax) start = a + d / m * kSnapMin;
}

bool TutoRampCheck::IsLeftOfLine(const TutoZone& zone, const glm::vec3& point) {
    return point.x < zone.LineStart().x;
}

glm::vec3 TutoRampCheck::GetChainedRampStartPos(const Ramp& endRamp) {
    const Ramp* r = &endRamp;
    for (size_t guard = ChainGuard(); r->PreviousRamp && guard > 0; --guard) r = r->PreviousRamp.Get();
    return r->StartPos;
}

// Lists the segments before lastRamp, newest first; lastRamp itself is not included.
std::vector<Ramp*> TutoRampCheck::CreateRampGraph(const Ramp& lastRamp) {
    std::vector<Ramp*> graph;
    Ramp* r = lastRamp.PreviousRamp.Get();
    for (size_t guard = ChainGuard(); r && guard > 0; --guard) {
        graph.push_back(r);
        r = r->PreviousRamp.Get();
    }
    return graph;
}

bool TutoRampCheck::PointsAreAligned(const glm::vec3& from, const glm::vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    // A segment of no length has no direction and lines up with nothing.
    if (!(lf > 0.0f) || !(lt > 0.0f)) return false;
    // The absolute value lets opposite directions count as aligned too. A dot product of 0.95
    // allows a bend of about 18 degrees.
    return std::fabs(glm::dot(from / lf, to / lt)) > kAlignedDot;
}

// Compares each listed segment with the one before it: the two must be aligned, and the later one
// must end further right. With fewer than two segments in the list there is no pair, and the
// answer is true.
bool TutoRampCheck::TutoRampIsStraight(const Ramp& lastRamp) {
    const std::vector<Ramp*> g = CreateRampGraph(lastRamp);
    for (size_t i = 0; i + 1 < g.size(); ++i) {
        const Ramp* r = g[i];
        const Ramp* p = r->PreviousRamp.Get();
        if (!p) continue;
        if (!PointsAreAligned(r->EndPos - r->StartPos, p->EndPos - p->StartPos)) return false;
        if (!(r->EndPos.x > p->EndPos.x)) return false;
    }
    return true;
}

bool TutoRampCheck::IsStrokeValid(const std::vector<glm::vec3>& corners, const glm::vec3& a,
                                  const glm::vec3& b, bool requirePerfectDrawing, bool straight) {
    if (corners.size() < 2) return false;
    const float L = glm::length(b - a);
    // A guide line of no length falls back to the x axis, so the projections below stay defined.
    const glm::vec3 u = L > 0.0f ? (b - a) / L : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 s = corners.front(), e = corners.back();
    const glm::vec3 v = e - a;
    const bool goodStart = glm::length(s - a) < kStartTolerance;
    const float reach = glm::dot(v, u);
    const bool endReached = reach > L - kEndTolerance && reach < L + kOvershoot;
    // Close to the line all along, and always moving on along it.
    bool follows = true;
    // Starts far below any real position, so the first corner can't count as running back.
    float along = -1e30f;
    for (const glm::vec3& p : corners) {
        const glm::vec3 d = p - a;
        const float t = glm::dot(d, u);
        // d - t * u is the part of d at right angles to the line, so its length is the distance
        // from the line. Equal t values pass; only a step back fails.
        if (glm::length(d - t * u) > kCorridor || t < along) follows = false;
        along = t;
    }
    const float lv = glm::length(v);
    // Measured from the line's start, not the stroke's, to the stroke's end. A stroke ending
    // exactly on the line's start has no direction and gets -1, which is 180 degrees and fails a
    // perfect zone.
    const float cosAngle = lv > 0.0f ? std::clamp(glm::dot(u, v / lv), -1.0f, 1.0f) : -1.0f;
    const bool angleGood =
        !requirePerfectDrawing || std::acos(cosAngle) * 180.0f / 3.14159265f < kMaxAngleDegrees;
    if (!requirePerfectDrawing) straight = true;
    // Each result is logged before they are combined, so the log shows every test and not only the
    // first that failed.
    Log::Info(" Good Start ? {}", TrueFalse(goodStart));
    Log::Info(" End reached ? {}", TrueFalse(endReached));
    Log::Info(" Ranp is straight ? {}", TrueFalse(straight));
    Log::Info(" Ang is good ? {}", TrueFalse(angleGood));
    Log::Info(" Follows the line ? {}", TrueFalse(follows));
    return goodStart && endReached && follows && angleGood && straight;
}

// Collects the last end and then each start going backwards, and reverses the list. Segments A to
// B and B to C give C, B, A and finally A, B, C.
std::vector<glm::vec3> TutoRampCheck::StrokeCorners(const Ramp& lastRamp) {
    std::vector<glm::vec3> corners{lastRamp.EndPos};
    const Ramp* r = &lastRamp;
    for (size_t guard = ChainGuard(); r && guard > 0; --guard) {
        corners.push_back(r->StartPos);
        r = r->PreviousRamp.Get();
    }
    std::reverse(corners.begin(), corners.end());
    return corners;
}

bool TutoRampCheck::IsTutoRampValid(const Ramp& lastRamp, const TutoZone& zone) {
    const bool straight = zone.RequirePerfectDrawing ? TutoRampIsStraight(lastRamp) : true;
    return IsStrokeValid(StrokeCorners(lastRamp), zone.LineStart(), zone.LineEnd(),
                         zone.RequirePerfectDrawing, straight);
}

// Removes the whole stroke from its last segment back to its first, clearing the references to
// each ramp as it goes.
void TutoRampCheck::DestroyChainRamp(Ramp* endRamp) {
    GameController* gc = GameController::Instance;
    RampDrawer* drawer = RampDrawer::Instance;
    Ramp* r = endRamp;
    for (size_t guard = ChainGuard(); r && guard > 0; --guard) {
        // Read before r is destroyed, since the walk continues from it.
        Ramp* previous = r->PreviousRamp.Get();
        if (gc) {
            auto& ramps = gc->_ramps;
            ramps.erase(
                std::remove_if(ramps.begin(), ramps.end(), [r](const Ref<Ramp>& x) { return x.Get() == r; }),
                ramps.end());
        }
        if (drawer && drawer->CurrentRamp.Get() == r) drawer->CurrentRamp = nullptr;
        r->Destroy();
        if (drawer)
            if (TrailRenderer* trail = drawer->_currentTrail.Get()) {
                // The object is fetched first because the next line clears the drawer's handle.
                // Later rounds find no trail and skip this.
                GameObject& o = trail->gameObject();
                drawer->_currentTrail = nullptr;
                o.scene().Destroy(&o);
            }
        r = previous;
    }
    if (drawer) drawer->CurrentRamp = nullptr;
}

// Does nothing without an active zone and a current ramp. A rejected stroke leaves ActiveZone set,
// so the next one is judged by the same zone.
void TutoRampCheck::CheckRamp(TutorialManager& tutorial) {
    RampDrawer* drawer = RampDrawer::Instance;
    TutoZone* zone = tutorial.ActiveZone.Get();
    Ramp* current = drawer ? drawer->CurrentRamp.Get() : nullptr;
    if (!zone || !current) return;
    if (!IsTutoRampValid(*current, *zone)) {
        DestroyChainRamp(current);
        zone->Reject();
        return;
    }
    if (GameController* gc = GameController::Instance) gc->CurrentTimeScale = 1.0f;
    zone->Validate();
    tutorial.ActiveZone = nullptr;
}

// The hooks keep a plain pointer to the tutorial, so it must outlive them. They look up ActiveZone
// on each call, so a change of zone needs no new wiring.
void TutoRampCheck::Wire(FrameLoopHooks& loop, RampHooks& ramps, TutorialManager& tutorial) {
    TutorialManager* t = &tutorial;
    loop.IsTutoZoneActive = [t] { return t->IsZoneActive(); };
    loop.CheckTutorialRamp = [t] { CheckRamp(*t); };
    ramps.IsTutoZoneActive = [t] { return t->IsZoneActive(); };
    ramps.SnapStrokeStart = [t](glm::vec3& point) {
        if (TutoZone* zone = t->ActiveZone.Get()) SnapStrokeStart(*zone, point);
    };
    ramps.IsLeftOfTutorialLine = [t](const glm::vec3& point) {
        TutoZone* zone = t->ActiveZone.Get();
        // Without an active zone no point counts as left of the line.
        return zone && IsLeftOfLine(*zone, point);
    };
}

}  // namespace vorlin
