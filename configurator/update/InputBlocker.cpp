#include "update/InputBlocker.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <algorithm>
#include <array>

namespace {

// The events that may reach the application's objects while input is blocked: none of
// them is an act of the user. Types an application defines (QEvent::User and above)
// pass too; Qt's input events are all below them.
constexpr std::array kPassingEvents = {
    // Timers, queued calls, sockets and process notifiers, deletion, threads.
    QEvent::Timer,
    QEvent::ZeroTimerEvent,
    QEvent::MetaCall,
    QEvent::SockAct,
    QEvent::SockClose,
    QEvent::WinEventAct,
    QEvent::DeferredDelete,
    QEvent::ThreadChange,
    QEvent::FutureCallOut,
    QEvent::NetworkReplyUpdated,
    // Objects and widgets being built, polished and re-parented.
    QEvent::Create,
    QEvent::Destroy,
    QEvent::ChildAdded,
    QEvent::ChildPolished,
    QEvent::ChildRemoved,
    QEvent::ParentChange,
    QEvent::ParentAboutToChange,
    QEvent::Polish,
    QEvent::PolishRequest,
    QEvent::DynamicPropertyChange,
    // Painting and geometry.
    QEvent::Paint,
    QEvent::UpdateRequest,
    QEvent::UpdateLater,
    QEvent::Expose,
    QEvent::LayoutRequest,
    QEvent::Resize,
    QEvent::Move,
    QEvent::Show,
    QEvent::Hide,
    QEvent::ShowToParent,
    QEvent::HideToParent,
    QEvent::ShowWindowRequest,
    QEvent::PlatformSurface,
    QEvent::WinIdChange,
    QEvent::WindowChangeInternal,
    QEvent::ScreenChangeInternal,
    QEvent::ContentsRectChange,
    QEvent::ZOrderChange,
    QEvent::StyleAnimationUpdate,
    // Window and application states set by the window system, and focus following them.
    QEvent::WindowActivate,
    QEvent::WindowDeactivate,
    QEvent::ActivationChange,
    QEvent::WindowStateChange,
    QEvent::WindowBlocked,
    QEvent::WindowUnblocked,
    QEvent::ApplicationActivate,
    QEvent::ApplicationDeactivate,
    QEvent::ApplicationStateChange,
    QEvent::FocusIn,
    QEvent::FocusOut,
    QEvent::FocusAboutToChange,
    // Notices of a changed property, look or setting.
    QEvent::WindowTitleChange,
    QEvent::WindowIconChange,
    QEvent::ApplicationWindowIconChange,
    QEvent::IconTextChange,
    QEvent::ModifiedChange,
    QEvent::EnabledChange,
    QEvent::ReadOnlyChange,
    QEvent::CursorChange,
    QEvent::ToolTipChange,
    QEvent::MouseTrackingChange,
    QEvent::AcceptDropsChange,
    QEvent::ActionChanged,
    QEvent::ActionAdded,
    QEvent::ActionRemoved,
    QEvent::FontChange,
    QEvent::PaletteChange,
    QEvent::StyleChange,
    QEvent::ApplicationFontChange,
    QEvent::ApplicationPaletteChange,
    QEvent::ApplicationLayoutDirectionChange,
    QEvent::LayoutDirectionChange,
    QEvent::LanguageChange,
    QEvent::LocaleChange,
    QEvent::ThemeChange,
    QEvent::KeyboardLayoutChange,
    QEvent::Clipboard,
    // Qt asking the focused control about its text; it carries no input.
    QEvent::InputMethodQuery,
};

bool Passes(QEvent::Type type) {
    return type >= QEvent::User ||
           std::find(kPassingEvents.begin(), kPassingEvents.end(), type) != kPassingEvents.end();
}

}  // namespace

InputBlocker::InputBlocker() {
    QCoreApplication::instance()->installEventFilter(this);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        cursorSet_ = true;
    }
}

InputBlocker::~InputBlocker() {
    if (cursorSet_) QGuiApplication::restoreOverrideCursor();
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject*, QEvent* event) {
    if (Passes(event->type())) return false;
    event->ignore();
    return true;
}
