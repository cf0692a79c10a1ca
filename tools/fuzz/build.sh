#!/bin/sh
# Builds the fuzzers with clang's libFuzzer into <output folder>: xls_fuzz feeds the workbook
# reader any bytes, xls_roundtrip_fuzz writes sheets the input describes and reads them back,
# xlsx_fuzz feeds the .xlsx reader a workbook or a sheet part and writes what it reads again,
# vcard_fuzz and csv_fuzz feed the vCard and CSV readers any bytes and read back what their
# writers make of it, dav_fuzz feeds the CardDAV client's multistatus reader a server's answer
# (with -dict=tools/fuzz/dav.dict), contacts_fuzz takes any bytes through the import's mapping
# as vCards and as CSV to contact rows ready to be stored (with -dict=tools/fuzz/contacts.dict;
# it needs the contact modules, so it comes from a clang build of the project in
# <output folder>/contacts-build). The test suite runs the same targets briefly without
# libFuzzer (smoke_main.cpp, ctest fuzz_smoke_*).
#   tools/fuzz/build.sh /tmp/xls-fuzz
#   LSAN_OPTIONS=suppressions=tools/fuzz/lsan.supp ASAN_OPTIONS=fast_unwind_on_malloc=0 \
#     /tmp/xls-fuzz/xls_fuzz -max_total_time=300 corpus/
# A corpus to start from: any .xls files, or the bytes the tests in tests/xls write;
# tests/vcard/fixtures, tests/csv/fixtures and tests/sync/fixtures for the others; for
# xlsx_fuzz the .xlsx files and sheet parts in tests/xls/fixtures (handmade-parts.xml-seed:
# a sheet, a form feed, shared strings).
set -eu
out=${1:?output folder}
here=$(cd "$(dirname "$0")" && pwd)
src=$here/../../src
mkdir -p "$out"
for target in xls_fuzz xls_roundtrip_fuzz xlsx_fuzz; do
  ${CXX:-clang++} -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined \
    -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_KEYWORDS \
    -I"$src" $(pkg-config --cflags Qt6Core libgsf-1 minizip xlsxwriter) \
    "$here/$target.cpp" "$src"/xls/*.cpp \
    $(pkg-config --libs Qt6Core libgsf-1 minizip xlsxwriter) -o "$out/$target"
done
for target in vcard csv; do
  ${CXX:-clang++} -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined \
    -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_KEYWORDS \
    -I"$src" $(pkg-config --cflags Qt6Core icu-uc) \
    "$here/${target}_fuzz.cpp" "$src/$target"/*.cpp "$src"/base/Charset.cpp \
    $(pkg-config --libs Qt6Core icu-uc) -o "$out/${target}_fuzz"
done
# The answer reader, and the client's check of the hrefs in an answer.
${CXX:-clang++} -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
  -fno-sanitize-recover=undefined \
  -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_KEYWORDS \
  -I"$src" $(pkg-config --cflags Qt6Core Qt6Network) \
  -DQT_USE_QSTRINGBUILDER \
  "$here/dav_fuzz.cpp" "$src"/sync/DavXml.cpp "$src"/sync/DavClient.cpp \
  $(pkg-config --libs Qt6Core Qt6Network) -o "$out/dav_fuzz"
# The mapping links the contact modules and what they need: built by the project's own
# CMake with coverage instrumentation, then linked with libFuzzer.
CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$here/../.." -B "$out/contacts-build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHZVTXL_SANITIZE=fuzzer-no-link,address,undefined \
  -DHZVTXL_LIBFUZZER=ON -DHZVTXL_BUILD_BENCH=OFF >/dev/null
cmake --build "$out/contacts-build" --target contacts_fuzz
cp "$out/contacts-build/tests/contacts_fuzz" "$out/contacts_fuzz"
