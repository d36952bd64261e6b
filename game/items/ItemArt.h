#pragma once
// The templates of the pick-up items placed during a run (key, magnet, snow item, ice item) and
// of the standalone coin: a turning 3D model over a soft halo, a trigger and a trail.
namespace vorlin {

class Template;

const Template& KeyItemTemplate();
const Template& MagnetItemTemplate();
const Template& SnowItemTemplate();
const Template& IceItemTemplate();
const Template& CoinTemplate();

}  // namespace vorlin
