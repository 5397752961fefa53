# memotool's listing parser (what create reads) on arbitrary bytes: it must
# refuse or accept without a fault, and whatever it accepts must come back the
# same through dump's text and json formats. Compiles the parser's sources
# itself: the fuzz build configures this folder alone.
add_fuzz_target(fuzz_memotool_listing
  ${CMAKE_CURRENT_LIST_DIR}/memotool_listing_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/MemoTool/ListingParser.cpp
  ${PROJECT_SOURCE_DIR}/MemoTool/ListingChecks.cpp
  ${PROJECT_SOURCE_DIR}/MemoTool/ListingFormatSign.cpp
  ${PROJECT_SOURCE_DIR}/MemoTool/ListingJsonParser.cpp
  ${PROJECT_SOURCE_DIR}/MemoTool/ListingReadLimit.cpp
  ${PROJECT_SOURCE_DIR}/MemoTool/ListingTextParser.cpp
  ${PROJECT_SOURCE_DIR}/MemoTool/ListingFormat.cpp
  ${PROJECT_SOURCE_DIR}/CodePage/Cp1252.cpp
  INCLUDES ${PROJECT_SOURCE_DIR}/MemoTool ${PROJECT_SOURCE_DIR}/MemoStore ${PROJECT_SOURCE_DIR}/CodePage)
