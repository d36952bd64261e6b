/*
 * Parses the shipped environments data and broken copies of it. The shipped data must load and
 * give each look its own name, sky and backdrop. Each broken case changes one thing in the good
 * JSON, then checks that parsing fails, that the message leads to the place, and that the caller's
 * content is untouched.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "engine/io/Files.h"
#include "game/decor/EnvironmentContent.h"

namespace vorlin {
namespace {

std::string Shipped() {
    return *ReadFile(std::string(VORLIN_ASSETS_DIR) + "/data/" + kEnvironmentsFile);
}

TEST(EnvironmentContent, ShippedLooksAreDistinctAndComplete) {
    EnvironmentsContent c;
    std::string error;
    ASSERT_TRUE(ParseEnvironments(Shipped(), c, error)) << error;
    ASSERT_GE(c.Sets.size(), 8u);
    // Sets drop duplicates, so they match the number of looks only when nothing repeats: eight
    // looks with one shared sky would leave seven entries.
    std::set<std::string> names, skies, shapesAndProps;
    for (const EnvironmentSpec& s : c.Sets) {
        names.insert(s.Name);
        // Only the first sky colour is compared, so looks that differ just in the later ones count
        // as sharing a sky.
        skies.insert(std::to_string(s.Sky[0].r) + std::to_string(s.Sky[0].g) + std::to_string(s.Sky[0].b));
        // Looks may share a shape or props, but not the pair. The slash keeps 1/12 apart from
        // 11/2.
        shapesAndProps.insert(std::to_string(int(s.Decor.Shape)) + "/" + std::to_string(int(s.Decor.Props)));
    }
    EXPECT_EQ(names.size(), c.Sets.size());
    EXPECT_EQ(skies.size(), c.Sets.size()) << "two looks share a sky";
    EXPECT_EQ(shapesAndProps.size(), c.Sets.size()) << "two looks share their backdrop";
    EXPECT_FALSE(c.Bonus.Name.empty());
    EXPECT_EQ(names.count(c.Bonus.Name), 0u);
}

// One broken entry each; the error names the file and the entry.
TEST(EnvironmentContent, BrokenEntriesAreRefusedWithTheirPlace) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        const char* mentions;
    };
    // The cases edit shipped looks by position, and the fog case expects the second one to be
    // named PineForest; reordering or renaming the looks means updating them.
    const Case cases[] = {
        {"no looks", [](nlohmann::json& j) { j["environments"] = nlohmann::json::array(); }, "environments"},
        {"bad colour", [](nlohmann::json& j) { j["environments"][1]["fog"] = "#12345"; }, "PineForest\".fog"},
        {"sky of four", [](nlohmann::json& j) { j["environments"][0]["sky"].erase(0); }, "sky"},
        {"unknown shape", [](nlohmann::json& j) { j["environments"][2]["decor"]["shape"] = "blobs"; },
         "decor.shape"},
        {"clouds out of range", [](nlohmann::json& j) { j["environments"][0]["decor"]["clouds"] = 50; },
         "clouds"},
        {"sun too big", [](nlohmann::json& j) { j["environments"][0]["skyObject"]["size"] = 1e9; }, "size"},
        {"no bonus", [](nlohmann::json& j) { j.erase("bonus"); }, "bonus"},
        {"twice the name",
         [](nlohmann::json& j) { j["environments"][1]["name"] = j["environments"][0]["name"]; },
         "used twice"},
        {"props without colours",
         [](nlohmann::json& j) { j["environments"][1]["decor"].erase("propColors"); }, "propColors"},
    };
    const nlohmann::json good = nlohmann::json::parse(Shipped());
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one breakage cannot cause the next case's error.
        nlohmann::json j = good;
        c.breakIt(j);
        EnvironmentsContent out;
        // Filled beforehand to show that a refused file leaves the previous content in place, not
        // half replaced.
        out.Sets.resize(1);
        out.Sets[0].Name = "kept";
        std::string error;
        EXPECT_FALSE(ParseEnvironments(j.dump(), out, error)) << c.what;
        EXPECT_NE(error.find(kEnvironmentsFile), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(out.Sets.size(), 1u) << c.what;
        EXPECT_EQ(out.Sets[0].Name, "kept") << c.what;
    }
    EnvironmentsContent out;
    std::string error;
    EXPECT_FALSE(ParseEnvironments("{ not json", out, error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos);
}

}  // namespace
}  // namespace vorlin
