# Writes OUTPUT: one byte array per file of TABLE ("id|type|file|id|type|file...") and the
# table that Resources.cpp searches.
string(REPLACE "|" ";" table "${TABLE}")
list(LENGTH table length)
math(EXPR last "${length} / 3 - 1")

set(arrays "")
set(entries "")
foreach(index RANGE ${last})
  math(EXPR at "${index} * 3")
  list(GET table ${at} id)
  math(EXPR at "${at} + 1")
  list(GET table ${at} type)
  math(EXPR at "${at} + 1")
  list(GET table ${at} file)
  file(READ ${SOURCE_DIR}/${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "// ${file}\nconst unsigned char kData${index}[] = {${bytes}};\n")
  string(APPEND entries "    {${id}, \"${type}\", kData${index}},\n")
endforeach()

file(WRITE ${OUTPUT}.tmp "// Generated from resources/CMakeLists.txt; do not edit.
#include \"resources/EmbeddedTable.h\"

namespace resources::detail {
namespace {
${arrays}} // namespace

constinit const Resource kEmbedded[] = {
${entries}};
constinit const std::span<const Resource> kEmbeddedTable(kEmbedded);

} // namespace resources::detail
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
