// DumpRamps: a scripted stroke's ramps written as JSON, checked against the segment tables.
#include <nlohmann/json.hpp>

#include "engine/debug/CommandRegistry.h"
#include "game/core/GameManager.h"
#include "tests/ramps/DrawingFixture.h"

namespace vorlin::testing {
namespace {

using nlohmann::json;

// Checks the JSON that DumpRamps writes by drawing a known stroke, dumping it and reading the file
// back from the fixture's folder. Expected positions, normals and texture coordinates are worked
// out by hand, so a change in drawing, geometry or the dump's layout shows up here.
class Dump : public DrawingFixture {
protected:
    json Read(const std::string& name) {
        auto text = ReadFile((dir / name).string());
        EXPECT_TRUE(text) << name;
        // An unreadable file records a failure and yields a null value, so the empty result is
        // never dereferenced.
        return text ? json::parse(*text) : json();
    }
};

// The size is asserted first so that the index stays inside the array. A failed ASSERT leaves only
// this helper; the calling test carries on.
void ExpectVec(const json& actual, const std::vector<float>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    size_t i = 0;
    for (float e : expected) EXPECT_NEAR(actual[i++].get<float>(), e, 2e-4f) << what;
}

TEST_F(Dump, StrokeMatchesTheSegmentTables) {
    GameController::GameSave()->LevelIdx = 3;
    // A flat full segment, then a half-length one rising at 45 degrees.
    Play({{1, "down", -4, 0},
          {2, "move", -3.5f, 0},
          {3, "move", -2.9f, 0},
          {4, "move", -2.5f, 0.5f},
          {5, "up", -2.5f, 0.5f}},
         20);
    // Runs through the command registry, so the command's registration and argument are covered as
    // well; the other test calls the drawer directly.
    ASSERT_TRUE(CommandRegistry::Instance().Execute("DumpRamps ramps.json"));
    const json dump = Read("ramps.json");
    ASSERT_EQ(dump["ramps"].size(), 2u);
    EXPECT_EQ(dump["PlateformCapacity"], 30 - 2 - 1);
    const json& r0 = dump["ramps"][0];
    const json& r1 = dump["ramps"][1];
    EXPECT_EQ(r0["name"], "Ramp_1");
    EXPECT_EQ(r1["name"], "Ramp_2");
    // Neighbours are written as indices into the ramps array, with -1 for none, so the two links
    // must mirror each other.
    EXPECT_EQ(r0["PreviousRamp"], -1);
    EXPECT_EQ(r0["NextRamp"], 1);
    EXPECT_EQ(r1["PreviousRamp"], 0);
    EXPECT_EQ(r1["NextRamp"], -1);
    EXPECT_EQ(r0["IsBoostRamp"], false);
    EXPECT_EQ(r0["Destroyed"], false);
    EXPECT_EQ(r0["Unbreakable"], false);
    ExpectVec(r0["StartPos"], {-4, 0, 0}, "start");
    ExpectVec(r0["EndPos"], {-3, 0, 0}, "end");
    ExpectVec(r1["EndPos"], {-2.5f, 0.5f, 0}, "end");
    // U grows with length and continues from ramp to ramp: the first ends at 1, the second starts
    // there and ends at 1 + 0.7071, its length being sqrt(0.5).
    EXPECT_NEAR(r0["UVEnd"].get<float>(), 1.0f, 1e-4f);
    EXPECT_NEAR(r1["UVStart"].get<float>(), 1.0f, 1e-4f);
    EXPECT_NEAR(r1["UVEnd"].get<float>(), 1.0f + std::sqrt(0.5f), 2e-4f);

    const float z0 = 0.001f;  // the first stroke's depth offset
    // Flat segment: every vertex of the table.
    const float A[3] = {-4, 0, -2.5f - z0}, B[3] = {-4, 0, 2.5f}, C[3] = {-3, 0, -2.5f - z0},
                D[3] = {-3, 0, 2.5f};
    // Drops a corner by the thickness of 0.5. Straight down is right only because this segment is
    // flat.
    auto down = [](const float* p) { return std::vector<float>{p[0], p[1] - 0.5f, p[2]}; };
    auto at = [](const float* p) { return std::vector<float>{p[0], p[1], p[2]}; };
    // Corners repeat because each face needs its own normals and texture coordinates. With no
    // previous ramp the wedge points 16 and 17 fall on the plain bottom corners.
    const std::vector<std::vector<float>> flat = {
        at(A),   at(B),   at(C),   at(D),   down(A), down(B), down(C), down(D), down(B),
        at(B),   at(A),   down(A), down(A), at(A),   at(C),   down(C), down(A), down(B),
        down(A), down(A), down(B), down(B), down(A), down(B), at(B),   at(A),   down(B),
        at(B),   at(D),   down(D), down(C), down(D), at(D),   at(C)};
    ASSERT_EQ(r0["vertices"].size(), 34u);
    for (size_t i = 0; i < 34; ++i) ExpectVec(r0["vertices"][i], flat[i], "flat vertex " + std::to_string(i));

    // The joint bends by 45 degrees: both sides of it share the smoothed normal.
    const float sx = -0.38268343f, sy = 0.92387953f;
    for (int i : {2, 3}) ExpectVec(r0["normals"][size_t(i)], {sx, sy, 0}, "flat normal " + std::to_string(i));
    for (int i : {6, 7})
        ExpectVec(r0["normals"][size_t(i)], {-sx, -sy, 0}, "flat normal " + std::to_string(i));
    // The first ramp's start has no neighbour to blend with and keeps the segment's own normal;
    // the same holds for the second ramp's end below.
    for (int i : {0, 1}) ExpectVec(r0["normals"][size_t(i)], {0, 1, 0}, "flat normal " + std::to_string(i));
    for (int i : {0, 1})
        ExpectVec(r1["normals"][size_t(i)], {sx, sy, 0}, "rising normal " + std::to_string(i));
    for (int i : {4, 5, 18, 19, 20, 21})
        ExpectVec(r1["normals"][size_t(i)], {-sx, -sy, 0}, "rising normal " + std::to_string(i));
    const float r = std::sqrt(0.5f);
    for (int i : {2, 3})
        ExpectVec(r1["normals"][size_t(i)], {-r, r, 0}, "rising normal " + std::to_string(i));
    // The cap faces back along the previous, flat segment, so it is (-1, 0, 0) and not the rising
    // segment's own backward direction.
    for (int i : {22, 23, 24, 25}) ExpectVec(r1["normals"][size_t(i)], {-1, 0, 0}, "joint cap normal");

    // The rising segment's wedge hangs along the flat segment's normal.
    ExpectVec(r1["vertices"][16], {-3, -0.5f, -2.5f - z0}, "wedge 16");
    ExpectVec(r1["vertices"][17], {-3, -0.5f, 2.5f}, "wedge 17");
    // The end corner moved 0.5 against the rising normal (-r, r), which gives about (-2.146,
    // 0.146).
    ExpectVec(r1["vertices"][15], {-2.5f + 0.5f * r, 0.5f - 0.5f * r, -2.5f - z0}, "end bottom");

    // Texture bands.
    ExpectVec(r1["uvs"][0], {1, 0.58f}, "uv 0");
    ExpectVec(r1["uvs"][3], {1 + r, 1}, "uv 3");
    ExpectVec(r1["uvs"][33], {1 + r, 0.58f}, "uv 33");

    // The indices don't depend on the shape, so both ramps share one list. Faces take two
    // triangles each, apart from the single triangles 12, 16, 13 and 27, 17, 26 that close the
    // wedge's sides.
    const std::vector<int> triangles{0,  1,  3,  3,  2,  0,  6,  7,  5,  5,  4,  6,  13, 14, 15, 15, 12, 13,
                                     9,  10, 11, 11, 8,  9,  26, 29, 28, 28, 27, 26, 12, 16, 13, 27, 17, 26,
                                     19, 18, 21, 21, 20, 19, 22, 23, 24, 24, 25, 22, 30, 33, 32, 32, 31, 30};
    EXPECT_EQ(r0["triangles"].get<std::vector<int>>(), triangles);
    EXPECT_EQ(r1["triangles"].get<std::vector<int>>(), triangles);

    // The outline runs end bottom, own start bottom, wedge bottom, start top, end top. Points 1
    // and 2 coincide here for lack of a previous ramp; on the second ramp they differ, one
    // following its own normal and the other the flat one.
    ASSERT_EQ(r0["collider"].size(), 5u);
    ExpectVec(r0["collider"][0], {-3, -0.5f}, "collider 0");
    ExpectVec(r0["collider"][1], {-4, -0.5f}, "collider 1");
    ExpectVec(r0["collider"][2], {-4, -0.5f}, "collider 2");
    ExpectVec(r0["collider"][3], {-4, 0}, "collider 3");
    ExpectVec(r0["collider"][4], {-3, 0}, "collider 4");
    ASSERT_EQ(r1["collider"].size(), 5u);
    ExpectVec(r1["collider"][0], {-2.5f + 0.5f * r, 0.5f - 0.5f * r}, "collider 0");
    ExpectVec(r1["collider"][1], {-3 + 0.5f * r, -0.5f * r}, "collider 1");
    ExpectVec(r1["collider"][2], {-3, -0.5f}, "collider 2");
    ExpectVec(r1["collider"][3], {-3, 0}, "collider 3");
    ExpectVec(r1["collider"][4], {-2.5f, 0.5f}, "collider 4");
}

// Names with a parent step or a subfolder are refused with false. The parent folder is checked
// too, because a false result alone wouldn't prove that nothing was written.
TEST_F(Dump, FileNamesStayInTheDataFolder) {
    for (const char* bad : {"../escape.json", "sub/dir.json", ".."}) {
        EXPECT_FALSE(drawer->DumpRamps(bad)) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.json"));
    // An empty level dumps an empty list.
    ASSERT_TRUE(drawer->DumpRamps("empty.json"));
    const json dump = Read("empty.json");
    EXPECT_TRUE(dump["ramps"].empty());
    EXPECT_EQ(dump["PlateformCapacity"], 30);
}

}  // namespace
}  // namespace vorlin::testing
