#include "Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QMargins frameMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void centreByWhatIsKnown(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = frameMargins(window);
    const QSize outer = window->size().grownBy(frame);
    window->move(Placement::centred(screen->geometry(), outer));
}

// A window manager frames a window only when it is first shown; until then Qt knows the client area alone,
// and a window centred by it stands off centre by its title bar and border. This waits for the window's first
// show, which makes its native window: a platform that knows the frame as soon as it makes the window tells it
// then. Otherwise it watches the native window until the frame is known (at the latest when the window is first
// exposed), centres the window once more by the frame and goes. Where the platform has no frames (offscreen, no
// window manager) it never acts.
//
// It does not ask for the native window itself (winId()): for a window with a parent, such as the modem
// dialog, Qt would then give every widget beside it (the main window's menu bar and client area) a native
// window of its own.
class FrameCentring : public QObject
{
public:
    explicit FrameCentring(QWidget *window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Show)
            shown();
        else if (watched == handle_ && framed(event->type()))
            centre();
        return QObject::eventFilter(watched, event);
    }

private:
    void shown()
    {
        window_->removeEventFilter(this);
        handle_ = window_->windowHandle();
        if (!handle_ || !handle_->frameMargins().isNull())
            return centre();
        handle_->installEventFilter(this);
    }

    bool framed(QEvent::Type type) const
    {
        return (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize) && handle_->isVisible()
               && !handle_->frameMargins().isNull();
    }

    void centre()
    {
        if (handle_)
            handle_->removeEventFilter(this);
        deleteLater();
        centreByWhatIsKnown(window_);
    }

    QWidget *window_;
    QWindow *handle_ = nullptr;
};

} // namespace

QPoint Placement::centred(const QRect &screen, const QSize &outer)
{
    return {screen.left() + (screen.width() - outer.width()) / 2,
            screen.top() + (screen.height() - outer.height()) / 2};
}

void Placement::centreOnScreen(QWidget *window)
{
    centreByWhatIsKnown(window);
    new FrameCentring(window);
}
