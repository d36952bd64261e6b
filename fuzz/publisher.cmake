vorlin_fuzzer(fuzz_publisher SOURCES ${PROJECT_SOURCE_DIR}/game/publisher/PublisherContent.cpp
  LIBS vorlin_io nlohmann_json::nlohmann_json fmt::fmt)
