// Tells when an XEmbed tray comes up on this screen and when it goes. A
// tray that takes its selection announces itself to every client listening
// on the root window (a MANAGER client message); its going is the
// destruction of the window that owns the selection, which the X server
// reports to whoever listens on that window. Nothing has to look again and
// again.
#pragma once
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <cstdint>
#include <functional>

namespace qtbackend {

class XEmbedTrayWatch : public QAbstractNativeEventFilter {
public:
    XEmbedTrayWatch(std::function<void()> onTrayArrived, std::function<void()> onTrayGone);
    ~XEmbedTrayWatch() override;
    XEmbedTrayWatch(const XEmbedTrayWatch&) = delete;
    XEmbedTrayWatch& operator=(const XEmbedTrayWatch&) = delete;

    // The name of this screen's tray selection, _NET_SYSTEM_TRAY_S<n>.
    static QByteArray SelectionName();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Listens on the selection's present owner, if any; false when none.
    bool FollowOwner();

    std::function<void()> onTrayArrived_;
    std::function<void()> onTrayGone_;
    std::uint32_t managerAtom_ = 0;
    std::uint32_t selectionAtom_ = 0;
    std::uint32_t owner_ = 0;
};

}  // namespace qtbackend
