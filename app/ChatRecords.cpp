/*
 * Fills a chat font record with its defaults, zeroing it first so that unset fields are 0.
 */
#include "app/ChatRecords.h"

#include "platform/base/Gbk.h"

#include <cstring>

void InitChatFontInfo(ChatFontInfo& info) {
    std::memset(&info, 0, sizeof info);
    CopyTextField(info.face, "宋体");
    info.size = 9;
}
