// junqi_boardreference: the picture the board window must show for a game record in local play,
// after the record has been replayed and the replay stepped by the bar's step buttons. The
// position comes from the board model and the rules; the picture is drawn here, from the skin's
// files with the drawing layer, by the board's drawing rules (background under the board's
// rectangle, the strip's cells, the outlines, the trail's arrows), and never by the window code.
//
//   junqi_boardreference SCREEN-WIDTH RECORD STEPS PICTURE MASK
//
// SCREEN-WIDTH chooses the skin folder as the program does; RECORD is the .jqr file; STEPS the
// clicks after the load, one letter each, b for 上一步 and f for 下一步 ("-" for none). PICTURE
// is written as a binary PPM of the board window's rectangle; MASK as a binary PGM of the same
// size, 255 where the board window shows (inside its outline), 0 where the main view does.
// Prints "board LEFT TOP WIDTH HEIGHT", the board window's rectangle in the main view, and
// "back N", the number of further 上一步 clicks that would each move pieces.
// The skin is the one next to this program, as the game's is next to the game.

#include "QtStart.h"

#include "app/ImageHolder.h"
#include "app/PieceStrip.h"
#include "app/SkinManager.h"
#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/BasePiece.h"
#include "model/BaseRule.h"
#include "model/PlayerManager.h"
#include "model/ResumeManager.h"
#include "model/RuleFactory.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Path.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/PixelSurface.h"
#include "platform/gdi/Resources.h"
#include "res/ModuleResources.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& text) {
    std::fprintf(stderr, "junqi_boardreference: %s\n", text.c_str());
    return 1;
}

// The replayed position and what the board outlines on it, in the absolute frame, which local
// play shows unturned.
struct Shown {
    std::vector<PointCode> lastMove;
    std::vector<PointCode> selection;
    std::vector<PointCode> trail;
};

// One looped-back move of a local replay, as the board takes it: the outcome and the army-out
// decision from the rules, the model's step, the fallen armies off the board.
void ApplyReplayedMove(const MoveRecord& move, Shown& shown) {
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    CArmyBoard* board = CSingletonGameParas::getBoard();
    const auto decide = [&] {
        const auto rule = CSingletonGameParas::getRuleFactory()->CreateRule(CBasePoint(), diagram);
        rule->CheckArmyOut(move, board);
        diagram->ApplyMoveRecord(move, board);
    };
    if (move.code == MOVE_STEP || move.code == MOVE_ARMY_OUT) {
        board->m_vecMovePath.clear();
        shown.lastMove = {move.FromPoint(), move.ToPoint()};
        shown.selection.clear();
        std::int16_t captured = -1;
        if (move.code == MOVE_STEP && move.result == FIGHT_FLAG_TAKEN) {
            const CBasePoint to = CBasePoint::FromCode(move.ToPoint());
            if (const CBasePiece* flag = diagram->GetPieceAt(&to))
                captured = flag->GetOwner();
        }
        decide();
        // A taken flag ends its army, as does an army out.
        if (captured >= 0)
            diagram->RemoveSeatPieces(0, captured, 0);
        if (move.code == MOVE_ARMY_OUT)
            diagram->RemoveSeatPieces(0, move.seat, 0);
    } else if (move.code == MOVE_FORFEIT) {
        shown.lastMove.clear();
        decide();
    } else {
        return;
    }
    // A replay's round ends with the last seat's move.
    if (move.seat == SeatCount - 1)
        diagram->NextRound();
    shown.trail = board->m_vecMovePath;
}

// One click of a step button: steps until a cell changes or an end is reached.
void Step(bool forward, Shown& shown) {
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    for (;;) {
        const std::int32_t before = diagram->GetShownStep();
        forward ? diagram->StepForward(shown.selection) : diagram->StepBack(shown.selection);
        if (diagram->GetShownStep() == before || !shown.selection.empty())
            break;
    }
}

class BoardPicture {
public:
    explicit BoardPicture(const CSkinManager& skin)
        : m_skin(skin), m_pieceWidth(skin.m_szPiece.cx), m_pieceHeight(skin.m_szPiece.cy) {}

    // The board window's size, by the board pane's geometry.
    int Width() const { return 2 * m_skin.m_ptChessOffset.cx + 16 * m_skin.m_szPieceInterval.cx; }
    int Height() const { return 2 * m_skin.m_ptChessOffset.cy + 16 * m_skin.m_szPieceInterval.cy; }

    bool Draw(const Shown& shown) {
        if (!m_canvas.CreateCompatibleDC(nullptr) ||
            !m_bitmap.CreateBitmap(Width(), Height(), 1, 32, nullptr))
            return false;
        m_canvas.SelectObject(&m_bitmap);
        DrawBackground();
        if (!DrawPieces())
            return false;
        CPen pen(PS_SOLID, 3, RGB(255, 20, 20));
        CPen* old = m_canvas.SelectObject(&pen);
        for (const PointCode code : shown.lastMove)
            Outline(CBasePoint::FromCode(code));
        for (const PointCode code : shown.selection)
            Outline(CBasePoint::FromCode(code));
        m_canvas.SelectObject(old);
        return DrawTrail(shown.trail);
    }

    const PixelSurface& Pixels() const { return *m_canvas.Surface(); }

private:
    CPoint Centre(CBasePoint point) const {
        return CPoint(m_skin.m_ptChessOffset.cx + m_skin.m_szPieceInterval.cx * point.GetX(),
                      m_skin.m_ptChessOffset.cy + m_skin.m_szPieceInterval.cy * point.GetY());
    }

    // The frame background's part under the board's rectangle.
    void DrawBackground() {
        CDC background;
        background.CreateCompatibleDC(&m_canvas);
        CBitmap* old = background.SelectObject(CBitmap::FromHandle(m_skin.m_hFrameBack));
        const RECT& board = m_skin.m_rcChessBoard;
        m_canvas.BitBlt(0, 0, board.right - board.left, board.bottom - board.top, &background,
                        board.left, board.top, SRCCOPY);
        background.SelectObject(old);
    }

    // Each piece is its strip cell, the column by kind (the back for a face-down piece), the row
    // by owner, centred on its point, in the position map's order.
    bool DrawPieces() {
        CImageHolder strip;
        if (!strip.LoadFromFile(m_skin.m_strChessPieceFile.c_str()))
            return false;
        const int w = m_pieceWidth;
        const int h = m_pieceHeight;
        for (const auto& [code, piece] : CSingletonGameParas::getDiagram()->GetPositions()) {
            const int owner = piece->GetOwner();
            if (owner < 0 || owner >= PieceStrip::kRows)
                continue;
            const int column =
                piece->IsVisible() == 1 ? PieceStrip::ColumnOfKind(piece->GetKind()) : 0;
            const CPoint centre = Centre(CBasePoint::FromCode(code));
            const RECT destination{centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w,
                                   centre.y - h / 2 + h};
            const RECT source{column * w, owner * h, (column + 1) * w, (owner + 1) * h};
            strip.Draw(&m_canvas, destination, source);
        }
        return true;
    }

    // A closed rectangle of the piece cell around a board point, from its top-left corner
    // clockwise.
    void Outline(CBasePoint point) {
        if (!CSingletonGameParas::getBoard()->IsValidPoint(point))
            return;
        const CPoint centre = Centre(point);
        const int left = centre.x - m_pieceWidth / 2;
        const int top = centre.y - m_pieceHeight / 2;
        m_canvas.MoveTo(left, top);
        m_canvas.LineTo(left + m_pieceWidth, top);
        m_canvas.LineTo(left + m_pieceWidth, top + m_pieceHeight);
        m_canvas.LineTo(left, top + m_pieceHeight);
        m_canvas.LineTo(left, top);
    }

    // Every point of the path after the first shows an arrow in the direction it was reached
    // from; the trail stops at an invalid point.
    bool DrawTrail(const std::vector<PointCode>& trail) {
        if (trail.empty())
            return true;
        // Rows by the sign of the step in y (up, none, down), columns by its sign in x.
        constexpr int arrows[3][3] = {{353, 204, 207}, {352, 0, 203}, {354, 205, 206}};
        CBasePoint previous = CBasePoint::FromCode(trail.front());
        for (const PointCode code : trail) {
            if (!CSingletonGameParas::getBoard()->IsValidPoint(previous))
                break;
            const CBasePoint point = CBasePoint::FromCode(code);
            const int dx = point.GetX() - previous.GetX();
            const int dy = point.GetY() - previous.GetY();
            const int id = arrows[(dy > 0) - (dy < 0) + 1][(dx > 0) - (dx < 0) + 1];
            if (id != 0) {
                HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(id));
                if (icon == nullptr)
                    break;
                const CPoint centre = Centre(point);
                DrawIconEx(m_canvas.GetSafeHdc(), centre.x - 12, centre.y - 12, icon, 24, 24, 0,
                           nullptr, DI_NORMAL);
                DestroyIcon(icon);
            }
            previous = point;
        }
        return true;
    }

    const CSkinManager& m_skin;
    const int m_pieceWidth;
    const int m_pieceHeight;
    CDC m_canvas;
    CBitmap m_bitmap;
};

// Pixel centres inside the polygon (crossing count), as a window region of the outline holds them.
bool InsideOutline(const std::vector<POINT>& corners, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const POINT& a = corners[i];
        const POINT& b = corners[j];
        if ((a.y > y) != (b.y > y) &&
            x < a.x + (y - a.y) * static_cast<double>(b.x - a.x) / static_cast<double>(b.y - a.y))
            inside = !inside;
    }
    return inside;
}

bool WritePpm(const std::string& path, const PixelSurface& pixels) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << pixels.Width() << ' ' << pixels.Height() << "\n255\n";
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x) {
            const std::uint32_t pixel = pixels.At(x, y);
            const char rgb[3] = {static_cast<char>((pixel >> 16) & 0xFF),
                                 static_cast<char>((pixel >> 8) & 0xFF),
                                 static_cast<char>(pixel & 0xFF)};
            out.write(rgb, 3);
        }
    return static_cast<bool>(out);
}

bool WriteMask(const std::string& path, const CSkinManager& skin, int width, int height) {
    std::vector<POINT> corners = skin.ptVertex;
    for (POINT& corner : corners) {
        corner.x -= skin.m_rcChessBoard.left;
        corner.y -= skin.m_rcChessBoard.top;
    }
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << width << ' ' << height << "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Without an outline the board window is its whole rectangle.
            const bool shows = corners.size() < 3 || InsideOutline(corners, x + 0.5, y + 0.5);
            out.put(shows ? static_cast<char>(255) : 0);
        }
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6)
        return Fail("usage: junqi_boardreference SCREEN-WIDTH RECORD STEPS PICTURE MASK");
    const int screenWidth = std::atoi(argv[1]);
    const std::string record = argv[2];
    const std::string steps = argv[3];
    if (screenWidth <= 0 || steps.find_first_not_of("bf-") != std::string::npos)
        return Fail("a screen width above 0 and steps of b, f or - are wanted");
    if (!StartOffscreenPainting(argc, argv))
        return Fail("Qt's drawing services did not start");
    InstallModuleResources();

    // A start by hand on a file: local play at a table of four, whose background the skin takes.
    LocalMode = 1;
    GameType = 104;
    SeatCount = 4;
    CSkinManager skin;
    skin.LoadForScreen(screenWidth);
    if (skin.m_hFrameBack == nullptr)
        return Fail("the skin's frame background did not load from " + skin.m_strFolder);

    CResumeManager* files = CResumeManager::Instance();
    if (!files->LoadRecord(WindowsPathFromPosix(record).c_str()))
        return Fail("the record " + record + " did not load");
    SeatCount = files->Record().playerCount;
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    diagram->ClearAll();
    files->PlaceRecordPieces();
    Shown shown;
    for (const MoveRecord& move : files->Record().moves)
        ApplyReplayedMove(move, shown);
    for (const char step : steps)
        if (step != '-')
            Step(step == 'f', shown);

    BoardPicture picture(skin);
    if (!picture.Draw(shown))
        return Fail("the piece strip " + skin.m_strChessPieceFile + " did not load");
    if (!WritePpm(argv[4], picture.Pixels()) ||
        !WriteMask(argv[5], skin, picture.Width(), picture.Height()))
        return Fail("the pictures could not be written");
    std::printf("board %ld %ld %d %d\n", static_cast<long>(skin.m_rcChessBoard.left),
                static_cast<long>(skin.m_rcChessBoard.top), picture.Width(), picture.Height());
    int back = 0;
    for (std::int32_t before = diagram->GetShownStep();; ++back) {
        Step(false, shown);
        // A click that moves no piece has passed the first move.
        if (diagram->GetShownStep() == before || shown.selection.empty())
            break;
        before = diagram->GetShownStep();
    }
    std::printf("back %d\n", back);
    return 0;
}
