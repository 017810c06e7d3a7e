// Tells when an XEmbed tray comes up on this screen. A tray that takes its
// selection announces itself to every client listening on the root window
// (a MANAGER client message), so nothing has to look again and again.
#pragma once
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <cstdint>
#include <functional>

namespace qtbackend {

class XEmbedTrayWatch : public QAbstractNativeEventFilter {
public:
    explicit XEmbedTrayWatch(std::function<void()> onTrayArrived);
    ~XEmbedTrayWatch() override;
    XEmbedTrayWatch(const XEmbedTrayWatch&) = delete;
    XEmbedTrayWatch& operator=(const XEmbedTrayWatch&) = delete;

    // The name of this screen's tray selection, _NET_SYSTEM_TRAY_S<n>.
    static QByteArray SelectionName();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> onTrayArrived_;
    std::uint32_t managerAtom_ = 0;
    std::uint32_t selectionAtom_ = 0;
};

}  // namespace qtbackend
