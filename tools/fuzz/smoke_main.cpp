// A short run of a fuzz target without libFuzzer, for the test suite: every file named on
// the command line, then deterministic mutations of each (bytes flipped, cut, doubled,
// spliced with the next file). The sanitizer build turns any memory fault into a failure;
// the targets trap on a broken property of their own.

#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// HZVTXL_FUZZ_SAVE names a file that holds each input while it runs, so the one that
// brought the target down is there afterwards.
void Run(const QByteArray& bytes)
{
    static const QString save = qEnvironmentVariable("HZVTXL_FUZZ_SAVE");
    if (!save.isEmpty()) {
        QFile file(save);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           std::size_t(bytes.size()));
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<QByteArray> corpus;
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        corpus.push_back(file.readAll());
    }
    corpus.push_back(QByteArray());
    std::mt19937 random(20261225);
    constexpr int kMutations = 400;
    for (std::size_t n = 0; n < corpus.size(); ++n) {
        const QByteArray& seed = corpus[n];
        Run(seed);
        for (int m = 0; m < kMutations; ++m) {
            QByteArray bytes = seed;
            const int edits = 1 + int(random() % 8);
            for (int e = 0; e < edits; ++e) {
                const auto at =
                    bytes.isEmpty() ? 0 : qsizetype(random() % std::size_t(bytes.size()));
                switch (random() % 6) {
                case 0:
                    if (!bytes.isEmpty())
                        bytes[at] = char(random());
                    break;
                case 1:
                    bytes.truncate(at);
                    break;
                case 2:
                    bytes.insert(at, bytes.mid(at, qsizetype(random() % 64)));
                    break;
                case 3:
                    bytes.insert(at, "\r\n =\"\\;,:\t"[random() % 11]);
                    break;
                case 4:
                    bytes.remove(at, qsizetype(random() % 16));
                    break;
                default:
                    bytes.insert(at,
                                 corpus[(n + 1) % corpus.size()].left(qsizetype(random() % 256)));
                    break;
                }
            }
            Run(bytes);
        }
    }
    std::printf("%zu inputs, %d mutations each: no fault\n", corpus.size(), kMutations);
    return 0;
}
