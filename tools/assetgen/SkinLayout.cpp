/*
 * Fills in two fixed window layouts, 1024 x 738 and 800 x 570 pixels. Each one sets the grid's
 * offset and step first and derives the board rectangle from them. PlaceSeats comes last, because
 * it works out the four corner blocks from the board, offset and step and lets SeatIn divide each
 * block. The other rectangles are plain numbers, so a change to the grid does not move them.
 */
#include "SkinLayout.h"

namespace {

// One seat's block in a free corner of the board rectangle (the cross leaves the four corners
// empty), size cw x ch.
SeatLayout SeatIn(int x, int y, int cw, int ch, int show) {
    SeatLayout seat;
    const int pad = 6;
    seat.show = QRect(x + pad, y + pad, show, show);
    const int right = x + pad + show + 6;
    seat.headPicture = QRect(right, y + pad, 32, 32);
    seat.colour = QRect(right, y + pad + 38, 32, 32);
    const int textTop = y + pad + show + 6;
    seat.nickname = QRect(x + pad, textTop, cw - 2 * pad, 34);
    seat.userName = QRect(x + pad, textTop + 36, cw - 2 * pad, 16);
    // The line normally sits 54 below the text top, but is held inside a low block. In the large
    // skin 162 is below the limit 213 - 18 = 195; in the small one 130 just passes 132.
    seat.paceTime =
        QRect(x + pad, textTop + 54 < y + ch - 18 ? textTop + 54 : y + ch - 20, cw - 2 * pad, 18);
    // Takes the width left beside the 32-pixel picture: 240 - 146 - 6 = 88 in the large skin, 46
    // in the small one.
    seat.paceNumber = QRect(right + 38, y + pad, cw - (right + 38 - x) - pad, 16);
    return seat;
}

void PlaceSeats(SkinLayout& skin, int showSize) {
    // Corner size: from the board edge to half a step before the arm's outer column or row.
    const int cw = skin.offsetX + 6 * skin.stepX - skin.stepX / 2;
    const int ch = skin.offsetY + 6 * skin.stepY - skin.stepY / 2;
    const int l = skin.board.left();
    const int t = skin.board.top();
    // Uses left plus width because QRect::right() is one pixel less. For the large skin this is 6
    // + 680 - 240 = 446, the right edge of the upper and lower arms.
    const int r = skin.board.left() + skin.board.width() - cw;
    const int b = skin.board.top() + skin.board.height() - ch;
    // Each seat gets the corner at the right hand of a player who faces the centre.
    skin.bottom = SeatIn(r, b, cw, ch, showSize);
    skin.left = SeatIn(l, b, cw, ch, showSize);
    skin.top = SeatIn(l, t, cw, ch, showSize);
    skin.right = SeatIn(r, t, cw, ch, showSize);
}

} // namespace

SkinLayout Skin1024() {
    SkinLayout s{};
    s.folder = "1024";
    s.width = 1024;
    s.height = 738;
    s.corner = 16;
    s.offsetX = 20;
    s.offsetY = 20;
    s.stepX = 40;
    s.stepY = 35;
    // 17 points span 16 steps, with the offset on both sides: 680 x 600, ending at x = 686, short
    // of the right column at 694.
    s.board = QRect(6, 36, 2 * s.offsetX + 16 * s.stepX, 2 * s.offsetY + 16 * s.stepY);
    s.pieceWidth = 36;
    s.pieceHeight = 28;
    s.buttonWidth = 56;
    s.buttonHeight = 20;
    s.buttonPitchX = 62;
    s.buttonPitchY = 24;
    s.buttonColumns = 6;
    s.buttonRows = 1;
    // Six buttons span five pitches and one button width: 5 * 62 + 56 = 366.
    s.buttonBar = QRect(192, 650, 5 * s.buttonPitchX + s.buttonWidth, s.buttonHeight);
    s.sysMin = QRect(966, 6, 24, 18);
    s.sysExit = QRect(994, 6, 24, 18);
    s.action = QRect(650, 6, 56, 20);
    s.hall = QRect(716, 6, 56, 20);
    s.set = QRect(776, 6, 56, 20);
    s.help = QRect(836, 6, 56, 20);
    s.exit = QRect(896, 6, 56, 20);
    s.advert = QRect(694, 36, 324, 64);
    s.userList = QRect(694, 106, 324, 200);
    s.chat = QRect(694, 312, 324, 420);
    s.totalTime = QRect(16, 648, 160, 18);
    s.paceTime = QRect(16, 670, 160, 18);
    s.paceAddTime = QRect(16, 692, 160, 18);
    s.titleX = 44;
    s.titleY = 9;
    s.digitWidth = 10;
    s.digitHeight = 14;
    s.nameFontSize = 10;
    s.infoFontSize = 9;
    PlaceSeats(s, 96);
    return s;
}

SkinLayout Skin800() {
    SkinLayout s{};
    s.folder = "800";
    s.width = 800;
    s.height = 570;
    s.corner = 12;
    s.offsetX = 12;
    s.offsetY = 12;
    s.stepX = 28;
    s.stepY = 25;
    // Ends at x = 476 and y = 454, short of the right column at 482 and the button bar at 468.
    s.board = QRect(4, 30, 2 * s.offsetX + 16 * s.stepX, 2 * s.offsetY + 16 * s.stepY);
    s.pieceWidth = 26;
    s.pieceHeight = 20;
    s.buttonWidth = 56;
    s.buttonHeight = 20;
    s.buttonPitchX = 60;
    s.buttonPitchY = 24;
    s.buttonColumns = 6;
    s.buttonRows = 1;
    s.buttonBar = QRect(130, 468, 5 * s.buttonPitchX + s.buttonWidth, s.buttonHeight);
    s.sysMin = QRect(746, 4, 22, 16);
    s.sysExit = QRect(772, 4, 22, 16);
    s.action = QRect(502, 4, 48, 18);
    s.hall = QRect(556, 4, 44, 18);
    s.set = QRect(602, 4, 44, 18);
    s.help = QRect(648, 4, 44, 18);
    s.exit = QRect(694, 4, 44, 18);
    s.advert = QRect(482, 30, 314, 46);
    s.userList = QRect(482, 80, 314, 150);
    s.chat = QRect(482, 234, 314, 332);
    s.totalTime = QRect(10, 494, 150, 16);
    s.paceTime = QRect(10, 512, 150, 16);
    s.paceAddTime = QRect(10, 530, 150, 16);
    s.titleX = 36;
    s.titleY = 6;
    s.digitWidth = 8;
    s.digitHeight = 12;
    s.nameFontSize = 9;
    s.infoFontSize = 8;
    PlaceSeats(s, 64);
    return s;
}
