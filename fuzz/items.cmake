# The items data file (assets/data/items.json).
vorlin_fuzzer(fuzz_items_content SOURCES ${PROJECT_SOURCE_DIR}/game/items/ItemsContent.cpp
  LIBS vorlin_core vorlin_io nlohmann_json::nlohmann_json)
