#pragma once

// Every setting of config.ini, each in one place: its section and key, the text an empty or
// missing value stands for, and the rule its text is read by. The program reads and writes
// settings only through these (a new setting gets its line here):
//
//   if (settings::AlwaysOnTop.Read()) ...
//   settings::QueryOpacity.Write(alpha);

#include <QString>

#include "base/Settings.h"

namespace settings {

// The reading rules: how stored text becomes a value, and a value text.

// The text as it is.
struct Text {
    using Value = QString;
    static QString Read(const QString& text) { return text; }
    static QString Write(const QString& value) { return value; }
};

// A number; empty or non-numeric text is 0.
struct Number {
    using Value = double;
    static double Read(const QString& text) { return SettingNumber(text); }
    static QString Write(double value) { return QString::number(value); }
};

// A number truncated toward zero (and held within int).
struct Integer {
    using Value = int;
    static int Read(const QString& text) { return SettingAsInteger(text); }
    static QString Write(int value) { return QString::number(value); }
};

// A flag written "1" or "0", set when its number is within 1e-7 of 1.
struct Flag {
    using Value = bool;
    static bool Read(const QString& text) { return SettingIsOne(text); }
    static QString Write(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
};

// A flag set when its number truncated toward zero is 1 ("1.5" is set, "0.99999995" not).
struct IntegerFlag {
    using Value = bool;
    static bool Read(const QString& text) { return SettingAsInteger(text) == 1; }
    static QString Write(bool value) { return Flag::Write(value); }
};

// A flag set only by the text "1" itself ("1.0" is not set).
struct TextFlag {
    using Value = bool;
    static bool Read(const QString& text) { return text == u"1"; }
    static QString Write(bool value) { return Flag::Write(value); }
};

// A count that must be positive; zero, negative or non-numeric text stands for `Otherwise`.
template <int Otherwise> struct PositiveInteger {
    using Value = int;
    static int Read(const QString& text)
    {
        const int value = SettingAsInteger(text);
        return value > 0 ? value : Otherwise;
    }
    static QString Write(int value) { return QString::number(value); }
};

template <class Rule> class Setting final {
public:
    using Value = typename Rule::Value;

    constexpr Setting(const char16_t* section, const char16_t* key, const char16_t* whenEmpty = u"")
        : section_(section), key_(key), whenEmpty_(whenEmpty)
    {}

    QString Section() const { return QString::fromUtf16(section_); }
    QString Key() const { return QString::fromUtf16(key_); }

    // The stored text, empty when the file, section or key is missing.
    QString StoredText() const { return ReadSetting(Section(), Key()); }
    bool IsEmpty() const { return StoredText().isEmpty(); }

    // The stored text, or the text an empty value stands for, read by the rule.
    Value Read() const
    {
        const QString text = StoredText();
        return Rule::Read(text.isEmpty() ? QString::fromUtf16(whenEmpty_) : text);
    }
    // The value for an empty setting.
    Value Default() const { return Rule::Read(QString::fromUtf16(whenEmpty_)); }

    // False when the file could not be written; callers ignore that, the defaults then
    // apply on the next start.
    bool Write(const Value& value) const
    {
        return WriteSetting(Section(), Key(), Rule::Write(value));
    }

    // Writes the default when nothing is stored, so the file shows the choice.
    void WriteDefaultWhenEmpty() const
    {
        if (IsEmpty())
            WriteSetting(Section(), Key(), QString::fromUtf16(whenEmpty_));
    }

private:
    const char16_t* section_;
    const char16_t* key_;
    const char16_t* whenEmpty_;
};

// [txl]
// Open the quick-query window at start-up; the first start writes "1".
inline constexpr Setting<Flag> ShowQueryAtStart{u"txl", u"cxck", u"1"};
// Match mode of the quick-query window's and of the main window's search: 1 exact.
inline constexpr Setting<IntegerFlag> QueryExactSearch{u"txl", u"cxfs"};
inline constexpr Setting<IntegerFlag> MainExactSearch{u"txl", u"cxfs1"};
// Search type captions of the quick-query window's and of the main window's type label.
inline constexpr Setting<Text> QuerySearchType{u"txl", u"cxlx", u"快速查询："};
inline constexpr Setting<Text> MainSearchType{u"txl", u"cxlx1", u"快速查询："};
// Opacity of the quick-query window, 25 to 255; anything else leaves it opaque.
inline constexpr Setting<Integer> QueryOpacity{u"txl", u"cxcktmd"};
// Left edge of the quick-query window and top edge of its search strip; empty: the default
// place.
inline constexpr Setting<Integer> QueryLeft{u"txl", u"cxwzX"};
inline constexpr Setting<Integer> QueryTop{u"txl", u"cxwzY"};
// The quick-query window always on top: compared with the text "1".
inline constexpr Setting<TextFlag> AlwaysOnTop{u"txl", u"zzzq"};
// The main window's help tip: shown while the number is 0, "1" once dismissed for good.
inline constexpr Setting<Number> HelpTip{u"txl", u"tishi"};

// [tip]
// The password hints of the main window and of the quick-query window were dismissed.
inline constexpr Setting<Flag> MainPasswordHintDismissed{u"tip", u"cx1"};
inline constexpr Setting<Flag> QueryPasswordHintDismissed{u"tip", u"cx2"};

// [pf]
// The chosen skin, "蓝色" or "橙色"; the first start writes "橙色".
inline constexpr Setting<Text> SkinColour{u"pf", u"pfys", u"橙色"};

// [cx]
// The handle of the running copy's main window, for a second start to show it.
inline constexpr Setting<Integer> MainWindowHandle{u"cx", u"hwnd"};
// Written "1" by a second start; nothing reads it.
inline constexpr Setting<Flag> SecondStart{u"cx", u"yyx"};

// [tb] CardDAV sync. The password is never here: it lives in the secret store
// (sync/PasswordStore).
// Server address and user name as typed, trimmed.
inline constexpr Setting<Text> SyncServer{u"tb", u"fwq"};
inline constexpr Setting<Text> SyncUser{u"tb", u"yhm"};
// The chosen address book: its URL and its display name.
inline constexpr Setting<Text> SyncBook{u"tb", u"txl"};
inline constexpr Setting<Text> SyncBookName{u"tb", u"txlmc"};
// Sync at start-up, and every SyncMinutes minutes.
inline constexpr Setting<Flag> SyncAtStart{u"tb", u"qdtb"};
inline constexpr Setting<Flag> TimedSync{u"tb", u"dstb"};
// Minutes between timed syncs; anything not positive is 30.
inline constexpr Setting<PositiveInteger<30>> SyncMinutes{u"tb", u"fz"};
// SHA-256 of the server certificate the user accepted, in hex; empty: none accepted.
inline constexpr Setting<Text> SyncAcceptedCertificate{u"tb", u"zs"};
// Time and result text of the last sync; no time: never synced.
inline constexpr Setting<Text> LastSyncTime{u"tb", u"scsj"};
inline constexpr Setting<Text> LastSyncResult{u"tb", u"scjg"};
// Set while a pass runs: still set at a start, the last pass was cut (a kill, a crash).
inline constexpr Setting<Flag> SyncRunning{u"tb", u"tbz"};
// Set when the server refused the password: start-up and timed syncs wait until the user
// types it again.
inline constexpr Setting<Flag> SyncPasswordRefused{u"tb", u"mmjj"};
// The server (scheme, host and port) the user was asked about sending the password to in
// plain text, and the answer.
inline constexpr Setting<Text> SyncPlainTextServer{u"tb", u"mwfwq"};
inline constexpr Setting<Flag> SyncPlainTextAllowed{u"tb", u"mwfs"};

} // namespace settings
