#pragma once
// The drawing's effect templates, made at run time: the finger trail, the burst of a breaking
// ramp and the ring that marks the end line.
namespace vorlin {

class Template;

namespace RampEffects {

const Template& FingerTrail();
// Its particle system emits from a ramp's mesh (set when it is spawned).
const Template& RampBurst();
const Template& EndLineMarker();

}  // namespace RampEffects
}  // namespace vorlin
