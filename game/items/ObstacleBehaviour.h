#pragma once
// Gives an obstacle placed by level generation its behaviour: a moving spike ball (or a still one)
// for the spike balls, a pendulum swing for the balancing boulder and spikes. Safe to call more
// than once on the same object.
namespace vorlin {

class GameObject;
class Template;

void AttachObstacleBehaviour(GameObject& obstacle);
// A same-level restart: pendulums swing again, iced balls thaw.
void RestartObstacle(GameObject& obstacle);

// The burst of shards spawned at the rider when spikes hit it.
const Template& SpikeHitEffectTemplate();

}  // namespace vorlin
