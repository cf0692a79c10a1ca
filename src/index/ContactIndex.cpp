#include "index/ContactIndex.h"

#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "data/DbHandle.h"
#include "data/MainData.h"
#include "data/ZhCollation.h"
#include "index/FullPinyin.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

const char16_t* const kColumnNames[kIndexedColumnCount] = {
    u"xm", u"kjj",  u"fl",   u"dh",   u"cz", u"gsdh", u"gscz",
    u"sj", u"zjhm", u"yhzh", u"gsmc", u"bz", u"zjlx", u"gslx",
};

// Results of SelectList(): 编号 first, then the columns in enum order.
constexpr int kFirstTextField = 1;

} // namespace

QString ContactIndex::SelectList()
{
    QStringList names{u"编号"_s};
    for (const char16_t* name : kColumnNames)
        names.append(QString::fromUtf16(name));
    return names.join(u", "_s);
}

QString ContactIndex::ColumnName(ContactColumn column)
{
    return QString::fromUtf16(kColumnNames[static_cast<int>(column)]);
}

std::optional<ContactColumn> ContactIndex::ColumnNamed(const QString& name)
{
    for (int c = 0; c < kIndexedColumnCount; ++c)
        if (name == QStringView(kColumnNames[c]))
            return static_cast<ContactColumn>(c);
    return std::nullopt;
}

ContactIndex::Entry ContactIndex::ReadEntry(const AdoRecordset& recordset)
{
    Entry e;
    e.id = recordset.GetInteger(0);
    for (int c = 0; c < kIndexedColumnCount; ++c) {
        e.offsets[c] = static_cast<std::uint32_t>(texts_.size());
        if (!recordset.AppendUtf8(kFirstTextField + c, texts_))
            e.nulls = static_cast<std::uint16_t>(e.nulls | (1u << c));
    }
    e.offsets[kIndexedColumnCount] = static_cast<std::uint32_t>(texts_.size());
    // Made once here, so that a search matches the typed pinyin by a scan of a few bytes.
    const std::string key = FullPinyinOfUtf8(
        std::string_view(texts_.data() + e.offsets[0], e.offsets[1] - e.offsets[0]));
    texts_ += key;
    e.offsets[kIndexedColumnCount + 1] = static_cast<std::uint32_t>(texts_.size());
    return e;
}

void ContactIndex::Load(AdoRecordset& recordset, quint64 generation)
{
    Clear();
    const int count = recordset.RecordCount();
    slots_.reserve(static_cast<std::size_t>(count));
    order_.reserve(static_cast<std::size_t>(count));
    byId_.reserve(count);
    for (int i = 0; i < count; ++i) {
        slots_.push_back(ReadEntry(recordset));
        byId_.insert(slots_.back().id, i);
        recordset.MoveNext();
    }
    SortByName();
    PackInNameOrder();
    loaded_ = true;
    generation_ = generation;
}

void ContactIndex::Clear()
{
    loaded_ = false;
    texts_ = std::string();
    slots_ = std::vector<Entry>();
    order_ = std::vector<int>();
    byId_ = QHash<int, int>();
    distinct_.clear();
}

void ContactIndex::PackInNameOrder()
{
    // A search walks the contacts in name order: entries and texts laid out in that order
    // are read from memory in one sweep instead of from all over it (5 ms instead of 40 for
    // a search of 100,000 contacts).
    std::string texts;
    texts.reserve(texts_.size());
    std::vector<Entry> slots;
    slots.reserve(order_.size());
    for (const int slot : order_) {
        Entry e = slots_[static_cast<std::size_t>(slot)];
        const std::uint32_t from = e.offsets[0];
        const std::uint32_t to = e.offsets[std::size(e.offsets) - 1];
        const auto shift = static_cast<std::uint32_t>(texts.size()) - from;
        texts.append(texts_, from, to - from);
        for (std::uint32_t& offset : e.offsets)
            offset += shift;
        slots.push_back(e);
    }
    texts_ = std::move(texts);
    slots_ = std::move(slots);
    byId_.clear();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        order_[i] = static_cast<int>(i);
        byId_.insert(slots_[i].id, static_cast<int>(i));
    }
}

void ContactIndex::SortByName()
{
    // The engine sorting 100,000 rows compares two names through ICU at every step; a sort
    // key per distinct name (names repeat) and then plain comparisons are several times
    // faster and give the same order, equal names by 编号.
    std::unordered_map<std::string_view, int> names;
    std::vector<std::string_view> distinct;
    std::vector<int> nameOf(slots_.size());
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
        const std::string_view name =
            TextOfSlot(int(slot), ContactColumn::xm).value_or(std::string_view());
        const auto [at, added] = names.try_emplace(name, int(distinct.size()));
        if (added)
            distinct.push_back(name);
        nameOf[slot] = at->second;
    }
    std::vector<std::string> keys;
    keys.reserve(distinct.size());
    for (const std::string_view name : distinct)
        keys.push_back(data::ZhSortKey(name));
    std::vector<int> byKey(distinct.size());
    for (std::size_t i = 0; i < byKey.size(); ++i)
        byKey[i] = int(i);
    std::sort(byKey.begin(), byKey.end(),
              [&](int a, int b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
    std::vector<int> rank(distinct.size());
    for (std::size_t i = 0; i < byKey.size(); ++i)
        rank[std::size_t(byKey[i])] = int(i);
    order_.resize(slots_.size());
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
        order_[slot] = int(slot);
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int ra = rank[std::size_t(nameOf[std::size_t(a)])];
        const int rb = rank[std::size_t(nameOf[std::size_t(b)])];
        return ra != rb ? ra < rb : slots_[std::size_t(a)].id < slots_[std::size_t(b)].id;
    });
}

std::optional<std::string_view> ContactIndex::TextOf(int id, ContactColumn column) const
{
    const auto found = byId_.constFind(id);
    if (found == byId_.constEnd())
        return std::nullopt;
    return TextOfSlot(found.value(), column);
}

std::vector<int> ContactIndex::IdsInNameOrder() const
{
    std::vector<int> ids;
    ids.reserve(order_.size());
    for (const int slot : order_)
        ids.push_back(slots_[static_cast<std::size_t>(slot)].id);
    return ids;
}

std::size_t ContactIndex::PlaceFor(std::string_view name, int id) const
{
    // NULL names (none are stored; the schema refuses them) sort first, as in SQL.
    const auto before = [&](int slot) {
        const std::optional<std::string_view> other = TextOfSlot(slot, ContactColumn::xm);
        const int order = !other ? 1 : data::CompareZh(*other, name);
        return order < 0 || (order == 0 && slots_[static_cast<std::size_t>(slot)].id < id);
    };
    return static_cast<std::size_t>(std::partition_point(order_.begin(), order_.end(), before) -
                                    order_.begin());
}

void ContactIndex::Put(const AdoRecordset& recordset)
{
    Entry e = ReadEntry(recordset);
    const auto name = [&] {
        return std::string_view(texts_.data() + e.offsets[0], e.offsets[1] - e.offsets[0]);
    };
    int slot = byId_.value(e.id, -1);
    if (slot >= 0) {
        if (const auto at = std::find(order_.begin(), order_.end(), slot); at != order_.end())
            order_.erase(at);
        slots_[static_cast<std::size_t>(slot)] = e;
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.push_back(e);
        byId_.insert(e.id, slot);
    }
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(PlaceFor(name(), e.id)), slot);
    Changed();
}

void ContactIndex::Remove(const QList<int>& ids)
{
    std::vector<bool> gone(slots_.size());
    bool any = false;
    for (const int id : ids) {
        const auto found = byId_.constFind(id);
        if (found == byId_.constEnd())
            continue;
        gone[static_cast<std::size_t>(found.value())] = true;
        byId_.erase(found);
        any = true;
    }
    if (!any)
        return;
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [&](int slot) { return gone[static_cast<std::size_t>(slot)]; }),
                 order_.end());
    Changed();
}

void ContactIndex::Changed()
{
    distinct_.clear();
}

const QStringList& ContactIndex::DistinctValues(ContactColumn column) const
{
    const auto c = static_cast<std::size_t>(column);
    if (distinct_.size() != kIndexedColumnCount)
        distinct_.assign(kIndexedColumnCount, std::nullopt);
    if (distinct_[c])
        return *distinct_[c];

    // Spellings first (few, repeated often), each with its lowest 编号; then spellings that
    // fold alike merge into the one of the lowest 编号.
    std::unordered_map<std::string_view, int> spellings;
    int nullId = -1;
    for (const int slot : order_) {
        const int id = slots_[static_cast<std::size_t>(slot)].id;
        const std::optional<std::string_view> text = TextOfSlot(slot, column);
        if (!text) {
            nullId = nullId < 0 ? id : std::min(nullId, id);
            continue;
        }
        const auto [at, added] = spellings.try_emplace(*text, id);
        if (!added)
            at->second = std::min(at->second, id);
    }
    std::unordered_map<std::string, std::pair<int, std::string_view>> folded;
    for (const auto& [text, id] : spellings) {
        const auto [at, added] = folded.try_emplace(data::FoldCase(text), id, text);
        if (!added && id < at->second.first)
            at->second = {id, text};
    }
    std::vector<std::string_view> values;
    values.reserve(folded.size());
    for (const auto& [key, value] : folded)
        values.push_back(value.second);
    std::sort(values.begin(), values.end(),
              [](std::string_view a, std::string_view b) { return data::CompareZh(a, b) < 0; });
    QStringList list;
    if (nullId >= 0)
        list.append(QString());
    for (const std::string_view value : values)
        list.append(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    distinct_[c] = std::move(list);
    return *distinct_[c];
}

ContactIndex& LoadedContacts()
{
    static ContactIndex contacts;
    return contacts;
}

namespace {

data::DbRef MainHandle()
{
    data::DbRef handle = MainConnection().GetComObject();
    return handle && handle->IsOpen() ? handle : nullptr;
}

quint64 MainGeneration()
{
    const data::DbRef handle = MainHandle();
    return handle ? handle->Generation() : ~quint64(0);
}

// Reads these contacts again by 编号; one that is gone leaves the copy. False when the
// reading fails: what the file holds is unknown then.
bool Reread(ContactIndex& contacts, QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Its own recordset: the caller's result in MainRecordset stays as it was.
    AdoRecordset recordset;
    if (!recordset.Attach(MainConnection()))
        return false;
    QList<int> gone;
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const QList<int> chunk = ids.mid(from, kChunk);
        QVariantList values;
        QStringList marks;
        for (const int id : chunk) {
            values.append(id);
            marks.append(u"?"_s);
        }
        if (!recordset.OpenSql(u"select "_s + ContactIndex::SelectList() +
                                   u" from txlsj where 编号 in ("_s + marks.join(u',') + u')',
                               values))
            return false;
        QSet<int> found;
        for (; !recordset.IsEof(); recordset.MoveNext()) {
            contacts.Put(recordset);
            found.insert(recordset.GetInteger(0));
        }
        for (const int id : chunk)
            if (!found.contains(id))
                gone.append(id);
    }
    contacts.Remove(gone);
    return true;
}

} // namespace

bool LoadedContactsCurrent()
{
    ContactIndex& contacts = LoadedContacts();
    const data::DbRef handle = MainHandle();
    if (!handle || !contacts.IsCurrent(handle->Generation()))
        return false;
    // Whatever was written through the connection since is read again first, so the copy
    // follows every write path, the ones that say nothing included.
    data::DbHandle::RowChanges changes = handle->TakeRowChanges();
    if (changes.unreported) {
        contacts.Retire();
        return false;
    }
    if (!changes.rowids.empty()) {
        QList<int> ids;
        ids.reserve(static_cast<qsizetype>(changes.rowids.size()));
        for (const std::int64_t rowid : changes.rowids)
            ids.append(static_cast<int>(rowid));
        if (!Reread(contacts, ids)) {
            contacts.Retire();
            return false;
        }
        // The reading itself wrote nothing; a change it raced with would be a later one.
        handle->TakeRowChanges();
    }
    return true;
}

void LoadMainContacts(AdoRecordset& recordset)
{
    LoadedContacts().Load(recordset, MainGeneration());
    if (const data::DbRef handle = MainHandle())
        handle->WatchRows("txlsj");
}

void ContactsChanged(const QList<int>& ids)
{
    ContactIndex& contacts = LoadedContacts();
    if (!LoadedContactsCurrent() || ids.isEmpty())
        return;
    if (!Reread(contacts, ids))
        contacts.Retire();
}

void AllContactsChanged()
{
    LoadedContacts().Retire();
}

void ForgetContacts()
{
    LoadedContacts().Clear();
}
