#pragma once

// The notification-area icon. Mouse actions on it arrive as numbered notifications:
// 1 left button released, 2 left double-click, 3 right button released / context menu.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QRect>

#include <optional>

class QSystemTrayIcon;

namespace tk {

namespace tray {
inline constexpr int LeftUp = 1;
inline constexpr int LeftDoubleClick = 2;
inline constexpr int RightUp = 3;
} // namespace tray

class TrayIcon final : public QObject {
    Q_OBJECT

public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    void SetIcon(const QIcon& icon);
    QIcon Icon() const;
    void SetTip(const QString& tip);
    QString Tip() const;
    // A passing notice beside the icon (the desktop's notification), while it is shown.
    void Notify(const QString& title, const QString& text);
    void Show();
    void Hide();
    bool IsShown() const;
    // Whether the desktop has a notification area to show the icon in (many do not, a
    // default GNOME session for one); asked anew at each call, since a panel may start late.
    static bool Available();
    // Fixes the answer of Available() for tests; std::nullopt asks the desktop again.
    static void OverrideAvailable(std::optional<bool> available);
    // Where the shown icons of the program sit on the screen, as far as the desktop says
    // (an icon it does not place is left out): windows the program opens keep clear of them.
    static QList<QRect> ShownAreas();

Q_SIGNALS:
    void notified(int kind);

private:
    QSystemTrayIcon* icon_;
};

} // namespace tk
