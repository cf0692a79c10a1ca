// The matchers that widen a fuzzy search, over 100,000 contacts in memory as the search runs
// them at each key: a name by its pinyin (keys made once per contact, at login) and a phone
// number by its digits. Beside each, the raw reference of the same run: a plain substring scan
// over the same texts, which is what the search does for the typed text anyway.

#include <QRandomGenerator>
#include <QString>

#include <benchmark/benchmark.h>

#include "index/FullPinyin.h"
#include "index/PhoneDigits.h"

#include "SampleNames.h"

#include <string>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kContacts = 100000;

struct Book {
    std::vector<std::string> names;  // UTF-8, as the contacts in memory hold them
    std::vector<std::string> keys;   // FullPinyin of each name
    std::vector<std::string> phones; // mobile numbers written with dashes

    Book()
    {
        QRandomGenerator random(bench::kBookSeed);
        for (int i = 0; i < kContacts; ++i) {
            names.push_back(bench::RandomName(random).toStdString());
            keys.push_back(FullPinyinOfUtf8(names.back()));
            phones.push_back(u"13%1-%2-%3"_s.arg(random.bounded(10))
                                 .arg(random.bounded(10000), 4, 10, QChar(u'0'))
                                 .arg(random.bounded(10000), 4, 10, QChar(u'0'))
                                 .toStdString());
        }
    }
};

const Book& TheBook()
{
    static const Book book;
    return book;
}

const QString kTyped[] = {u"zhangwei"_s, u"zhang w"_s, u"zw"_s, u"wei"_s, u"z"_s};

// Making the keys of every contact: what a login adds, once.
void BM_MakePinyinKeys(benchmark::State& state)
{
    const Book& book = TheBook();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::string& name : book.names)
            bytes += FullPinyinOfUtf8(name).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["key_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MakePinyinKeys)->Unit(benchmark::kMillisecond);

// One search over the keys made at login.
void BM_PinyinMatchKeys(benchmark::State& state)
{
    const Book& book = TheBook();
    const PinyinQuery typed(kTyped[state.range(0)]);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& key : book.keys)
            found += PinyinMatches(key, typed) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(kTyped[state.range(0)].toStdString());
    state.counters["found"] = found;
}
BENCHMARK(BM_PinyinMatchKeys)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The same without keys kept: each name's key made during the search.
void BM_PinyinMatchNames(benchmark::State& state)
{
    const Book& book = TheBook();
    const PinyinQuery typed(kTyped[0]);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& name : book.names)
            found += PinyinMatches(FullPinyinOfUtf8(name), typed) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_PinyinMatchNames)->Unit(benchmark::kMillisecond);

// Raw reference: a substring scan of the typed text over the names and over the keys.
void BM_RawScanNames(benchmark::State& state)
{
    const Book& book = TheBook();
    const std::string typed = state.range(0) == 0 ? "zhangwei" : "张伟";
    const auto& texts = state.range(0) == 0 ? book.keys : book.names;
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& text : texts)
            found += text.find(typed) != std::string::npos ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(state.range(0) == 0 ? "zhangwei in the keys" : "张伟 in the names");
    state.counters["found"] = found;
}
BENCHMARK(BM_RawScanNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DigitsMatch(benchmark::State& state)
{
    const Book& book = TheBook();
    const std::string digits = TypedPhoneDigits(u"1380013");
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& phone : book.phones)
            found += DigitsMatch(phone, digits) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_DigitsMatch)->Unit(benchmark::kMillisecond);

// Raw reference: the typed digits found as they are written.
void BM_RawScanPhones(benchmark::State& state)
{
    const Book& book = TheBook();
    const std::string typed = "138-0013";
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& phone : book.phones)
            found += phone.find(typed) != std::string::npos ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_RawScanPhones)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
