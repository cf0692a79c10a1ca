#pragma once

// The contacts in memory, in name order: for every contact its 编号 and the texts of the
// columns that the contact list shows, the quick search reads and the choice lists offer.
// Filled from the list query at login (FillContactList) and kept in step by every path that
// writes txlsj through ContactsChanged / AllContactsChanged below; the list reads its cells
// from here, and the searches and the group filter run here instead of over the file.
//
// Texts are kept as UTF-8 in one buffer, NULL apart from the empty text, exactly as the
// database gives them, so a search here can find what the statement finds.

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QHash>

class AdoConnection;
class AdoRecordset;

// The columns kept, in the order of ContactIndex::SelectList().
enum class ContactColumn : std::uint8_t {
    xm,
    kjj,
    fl,
    dh,
    cz,
    gsdh,
    gscz,
    sj,
    zjhm,
    yhzh,
    gsmc,
    bz,
    zjlx,
    gslx,
};
inline constexpr int kIndexedColumnCount = 14;

class ContactIndex final {
public:
    // "编号, xm, kjj, …": what the list query selects, in this order.
    static QString SelectList();
    static QString ColumnName(ContactColumn column);
    static std::optional<ContactColumn> ColumnNamed(const QString& name);

    // Every row of `recordset`, opened on SelectList() in any order, from its first row on,
    // kept in name order: xm in "zh" order, equal names by 编号, as the xm index holds them.
    // The copy then belongs to the connection `generation` (see IsCurrent).
    void Load(AdoRecordset& recordset, quint64 generation);
    void Clear();
    // No longer used for searches, filters and choice lists, but still read by the lists
    // that show its contacts, until the next Load or Clear.
    void Retire() { loaded_ = false; }
    // Loaded from the connection as it is now: a connection closed and opened again (a
    // restore, a compaction) has a new generation, so a copy of the old file is not used.
    bool IsCurrent(quint64 generation) const { return loaded_ && generation_ == generation; }

    int Count() const { return static_cast<int>(order_.size()); }
    // The contact at a position of the name order.
    int IdAt(int position) const
    {
        return slots_[static_cast<std::size_t>(order_[static_cast<std::size_t>(position)])].id;
    }
    std::optional<std::string_view> TextAt(int position, ContactColumn column) const
    {
        return TextOfSlot(order_[static_cast<std::size_t>(position)], column);
    }
    // The pinyin key of the contact's name (FullPinyin), made when the contact was read.
    std::string_view PinyinKeyAt(int position) const
    {
        const Entry& e =
            slots_[static_cast<std::size_t>(order_[static_cast<std::size_t>(position)])];
        return std::string_view(texts_.data() + e.offsets[kIndexedColumnCount],
                                e.offsets[kIndexedColumnCount + 1] -
                                    e.offsets[kIndexedColumnCount]);
    }
    // A contact's text by 编号; nullopt for NULL and for a contact not kept.
    std::optional<std::string_view> TextOf(int id, ContactColumn column) const;
    std::vector<int> IdsInNameOrder() const;

    // The current row of `recordset` (SelectList() columns) in its place by name, replacing
    // what was kept for its 编号.
    void Put(const AdoRecordset& recordset);
    // Drops the contacts of these 编号.
    void Remove(const QList<int>& ids);

    // The distinct values of a column as the choice lists give them: values that differ only
    // in case count as one, each spelt as the contact of the lowest 编号 has it, in "zh"
    // order after NULL (given as the empty text). Computed once and again only after a change.
    const QStringList& DistinctValues(ContactColumn column) const;

private:
    struct Entry {
        int id = 0;
        std::uint16_t nulls = 0; // bit per column
        // Where each column's text begins in texts_, then the name's pinyin key, then its end.
        std::uint32_t offsets[kIndexedColumnCount + 2] = {};
    };
    std::optional<std::string_view> TextOfSlot(int slot, ContactColumn column) const
    {
        const Entry& e = slots_[static_cast<std::size_t>(slot)];
        const auto c = static_cast<int>(column);
        if ((e.nulls >> c) & 1)
            return std::nullopt;
        return std::string_view(texts_.data() + e.offsets[c], e.offsets[c + 1] - e.offsets[c]);
    }
    Entry ReadEntry(const AdoRecordset& recordset);
    void SortByName();
    void PackInNameOrder();
    // Where a contact of this name and 编号 belongs in the name order.
    std::size_t PlaceFor(std::string_view name, int id) const;
    void Changed();

    bool loaded_ = false;
    quint64 generation_ = 0;
    std::string texts_;
    std::vector<Entry> slots_; // a contact keeps its slot; a removed one leaves it unused
    std::vector<int> order_;   // slots in name order
    QHash<int, int> byId_;     // 编号 to slot
    mutable std::vector<std::optional<QStringList>> distinct_;
};

// The program's copy, over MainConnection.
ContactIndex& LoadedContacts();
// Whether the program's copy holds what MainConnection's file holds now, after reading again
// what was written since; false retires it.
bool LoadedContactsCurrent();
// Fills the program's copy from `recordset`, opened on MainConnection as Load asks.
void LoadMainContacts(AdoRecordset& recordset);

// Keeping the copy in step. Every row of txlsj written through MainConnection is noted by the
// engine (DbHandle::WatchRows) and read again before the copy is next used, so an insert, an
// update or a delete of any path is followed without a word from it. What the engine does not
// report row by row retires the copy: a delete of every row, a write through another
// connection or process, a restore or a compaction (which reopen the connection). A retired
// copy leaves the searches, the filter and the choice lists to the statements until the next
// FillContactList reads everything again; the lists keep showing what they showed.
//
// A write path may still say what it wrote, at once: ContactsChanged with the 编号 of the
// contacts added, changed or deleted; AllContactsChanged when it cannot name them (an import
// through a connection of its own, a clearing).
void ContactsChanged(const QList<int>& ids);
void AllContactsChanged();
// Logging out: the copy is emptied, nothing of the contacts stays in memory.
void ForgetContacts();
