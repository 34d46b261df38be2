#include "window/WebView.h"

#include "app/HostSettings.h"
#include "model/SharedWords.h"
#include "platform/base/Gbk.h"

#include <cstdio>

std::string CWebView::AdvertAddress() {
    if (GameAdvUrl[0] == '\0') {
        CopyTextField(GameAdvUrl, kDefaultAdvertAddress);
    }
    // The field may have been filled to its last byte without a terminator; it is read only
    // within its size, and the address grows to hold it all.
    std::string address(GameAdvUrl, BoundedLength(GameAdvUrl));
    char query[64];
    std::snprintf(query, sizeof query, "?type=%d&subtype=%d&roomid=%d", static_cast<int>(GameType),
                  static_cast<int>(SubType), static_cast<int>(RoomId));
    address += query;
    return address;
}

int CWebView::OnCreate(LPCREATESTRUCT cs) {
    const int result = CHtmlView::OnCreate(cs);
    if (result != -1) {
        Navigate(AdvertAddress().c_str());
    }
    return result;
}
