#pragma once
// A template of a pick-up laid by level generation: an ice cube, a bonus cube or a coin.
#include <string>

#include "engine/core/Template.h"

namespace vorlin {

class PickupTemplate : public Template {
public:
    PickupTemplate(std::string name, Builder builder, bool isCoin, bool isBonus)
        : Template(std::move(name), std::move(builder)), IsCoin(isCoin), IsBonus(isBonus) {}

    const bool IsCoin;
    const bool IsBonus;
};

}  // namespace vorlin
