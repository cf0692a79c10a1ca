// The CardDAV sync against a real Radicale: the first sync of a whole book up and down, and
// an incremental sync with one change each way. Each figure stands beside a raw reference
// from the same run: the bare requests the pass cannot do without (the same PUTs into a
// second book; one sync-collection REPORT and one PUT), so what the pass adds shows.
#include "sync/ContactSync.h"
#include "sync/DavClient.h"
#include "sync/DavServer.h"
#include "sync/SyncCard.h"
#include "sync/SyncDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Book final {
    std::unique_ptr<tests::DavServer> server;
    std::unique_ptr<tests::SyncDevice> a, b;
};

Book& SharedBook(int count)
{
    static std::map<int, Book> books;
    return books[count];
}

double Seconds(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

// Writes the cards of `count` full contacts straight into the server's storage: uploading
// 10,000 through Radicale takes it most of an hour (each PUT looks at every card).
void SeedRadicaleBook(const tests::DavServer& server, int count)
{
    const QString folder = server.StorageFolder() + u"/store/collection-root/alice/book/"_s;
    for (int n = 0; n < count; ++n) {
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QFile file(folder + uid + u".vcf"_s);
        if (file.open(QIODevice::WriteOnly))
            file.write(SyncCardBytes(tests::FullContact(n), uid));
    }
}

// A book on the server and two devices that hold it.
Book& PreparedBook(benchmark::State& state, int count)
{
    Book& book = SharedBook(count);
    if (book.server)
        return book;
    book.server = std::make_unique<tests::DavServer>(tests::DavKind::Radicale);
    if (!book.server->Start()) {
        state.SkipWithError(book.server->MissingReason().toStdString().c_str());
        return book;
    }
    book.a = std::make_unique<tests::SyncDevice>();
    book.b = std::make_unique<tests::SyncDevice>();
    return book;
}

// Up: a device's first sync writes every contact; raw: the same cards PUT into the second
// book. Down: a second device's first sync reads them all; raw: the bare multigets.
void BM_FirstSync(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool upload = count <= 1000;
    Book& book = PreparedBook(state, count);
    if (!book.server || !book.server->Running())
        return;
    const tests::DavServer& s = *book.server;
    if (upload)
        book.a->AddMany(count);
    else
        SeedRadicaleBook(s, count);
    // Radicale reads cards it has not seen once into its cache; outside the timing.
    dav::Client warm(s.User(), s.Password());
    warm.SetTimeout(1200);
    warm.SyncCollection(s.BookUrl(), {});
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const SyncReport first = book.a->Sync(s.BookUrl(), s.User(), s.Password());
        state.counters[upload ? "up_s" : "down_s"] = Seconds(clock);
        clock.restart();
        const SyncReport second = book.b->Sync(s.BookUrl(), s.User(), s.Password());
        state.counters["second_device_down_s"] = Seconds(clock);
        if (!first.Ok() || !second.Ok() || second.added != count)
            state.SkipWithError("sync failed");

        dav::Client client(s.User(), s.Password());
        if (upload) {
            QList<dav::Client::PutItem> items;
            for (const ContactRecord& contact : book.a->Contacts()) {
                const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                items.append(
                    {s.SecondBookUrl().path() + uid + u".vcf"_s, SyncCardBytes(contact, uid), {}});
            }
            clock.restart();
            for (qsizetype from = 0; from < items.size(); from += 100)
                client.PutAll(s.SecondBookUrl(), items.mid(from, 100));
            state.counters["raw_put_s"] = Seconds(clock);
        }
        clock.restart();
        const auto listed = client.SyncCollection(s.BookUrl(), {});
        QStringList hrefs;
        for (const dav::Resource& r : listed ? listed->changed : QList<dav::Resource>())
            hrefs << r.href;
        for (qsizetype from = 0; from < hrefs.size(); from += 100)
            client.Multiget(s.BookUrl(), hrefs.mid(from, 100));
        state.counters["raw_list_multiget_s"] = Seconds(clock);
    }
}

void BM_IncrementalSync(benchmark::State& state)
{
    const int count = int(state.range(0));
    Book& book = SharedBook(count);
    if (!book.server || !book.server->Running() || !book.a) {
        state.SkipWithError("runs after BM_FirstSync");
        return;
    }
    const tests::DavServer& s = *book.server;
    int round = 0;
    for (auto _ : state) {
        book.a->SetPhone(book.a->IdOf(u"联系人7"_s), u"139"_s + QString::number(++round));
        QElapsedTimer clock;
        clock.start();
        const SyncReport up = book.a->Sync(s.BookUrl(), s.User(), s.Password());
        state.counters["up_s"] = Seconds(clock);
        clock.restart();
        const SyncReport down = book.b->Sync(s.BookUrl(), s.User(), s.Password());
        state.counters["down_s"] = Seconds(clock);
        if (!up.Ok() || !down.Ok() || up.uploaded != 1 || down.changed != 1)
            state.SkipWithError("sync failed");

        // Raw: the requests an incremental pass needs at least, one REPORT and one PUT.
        dav::Client client(s.User(), s.Password());
        clock.restart();
        const auto changes = client.SyncCollection(s.BookUrl(), {});
        state.counters["raw_full_report_s"] = Seconds(clock);
        const auto bookState = client.State(s.BookUrl());
        clock.restart();
        client.SyncCollection(s.BookUrl(), bookState ? bookState->syncToken : QByteArray());
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        client.Put(s.SecondBookUrl(), s.SecondBookUrl().path() + uid + u".vcf"_s,
                   SyncCardBytes(tests::FullContact(1), uid), {});
        state.counters["raw_report_put_s"] = Seconds(clock);
        (void)changes;
    }
}

} // namespace

BENCHMARK(BM_FirstSync)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IncrementalSync)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
