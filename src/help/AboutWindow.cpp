#include "help/AboutWindow.h"

#include "ui_AboutWindow.h"

#include <QPalette>

#include "base/ProgramState.h"
#include "help/BuiltinImages.h"
#include "skin/WindowOrder.h"

AboutWindow::AboutWindow(QWidget* parent)
    : tk::Window(parent), ui_(std::make_unique<Ui::AboutWindow>())
{
    ui_->setupUi(this);
    JoinShutdown(order::CloseAbout);
    QPalette background = palette();
    background.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(images::AboutPicture())));
    setPalette(background);
    setAutoFillBackground(true);
    // A click on the number is a click on the picture.
    ui_->版本标签->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&时钟1, &tk::Timer::tick, this, &AboutWindow::Tick);
    connect(this, &tk::Window::leftButtonPressed, this, &AboutWindow::OnPressed);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::OnCreated()
{
    ui_->版本标签->SetCaption(Program().ProgramVersion);
    splashTicks_ = 1;
    if (!Program().AboutFromMenu) {
        时钟1.SetInterval(TickMilliseconds);
        // Closed early, the splash still hands over to the main window.
        SetCloseRequestHandler([this] { EndSplash(); });
    }
    Move((ScreenWidth() - Width()) / 2, (ScreenHeight() - Height()) / 2);
}

void AboutWindow::Tick()
{
    splashTicks_ += 1;
    if (splashTicks_ > 4)
        EndSplash();
}

void AboutWindow::EndSplash()
{
    时钟1.SetInterval(0);
    Q_EMIT splashEnded();
    Destroy();
}

void AboutWindow::OnPressed()
{
    if (!Program().AboutFromMenu)
        return;
    // Once the about box has been open, a click closes the splash as well; it still hands
    // over to the main window, or the window would stay hidden behind the tray.
    if (TimerRunning())
        EndSplash();
    else
        Destroy();
}
