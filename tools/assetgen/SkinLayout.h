#pragma once
// The geometry of the two game skins: the one source of the frame backgrounds, the piece strip
// and the config.ini files, so pictures and coordinates agree.

#include <QRect>
#include <QString>

struct SeatLayout {
    QRect show, headPicture, colour, nickname, userName, paceTime, paceNumber;
};

struct SkinLayout {
    QString folder; // "1024" or "800"
    int width, height;
    int corner;
    QRect board; // "chessboardrect"
    int offsetX, offsetY, stepX, stepY;
    int pieceWidth, pieceHeight;
    QRect buttonBar;
    int buttonPitchX, buttonPitchY, buttonWidth, buttonHeight, buttonColumns, buttonRows;
    QRect sysExit, sysMin;
    QRect advert, userList, chat;
    QRect hall, set, help, exit, action;
    QRect totalTime, paceTime, paceAddTime;
    SeatLayout top, bottom, left, right;
    int titleX, titleY;
    int digitWidth, digitHeight;
    int nameFontSize, infoFontSize;

    // The pixel centre of point (x, y) in window coordinates.
    int PixelX(int x) const { return board.left() + offsetX + stepX * x; }
    int PixelY(int y) const { return board.top() + offsetY + stepY * y; }
};

SkinLayout Skin1024();
SkinLayout Skin800();
