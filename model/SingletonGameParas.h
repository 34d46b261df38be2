#pragma once
// The accessors of the table's shared model objects. The board models, the piece and rule
// factories and the boards live in registries keyed by the GameType word; a game type without
// classes of its own gets the army-chess classes. Everything is created on first use and lives
// until its release (the board pane's teardown); an accessor called after a release starts
// afresh. Game thread only.

#include <functional>
#include <memory>

class CArmyBoard;
class CArmyDiagram;
class CArmyRuleFactory;
class CBasePieceFactory;
class CPlayerManager;

class CSingletonGameParas {
public:
    static CArmyDiagram* getDiagram();
    static void releaseDiagram();
    static CBasePieceFactory* getPieceFactory();
    static void releasePieceFactory();
    static CArmyRuleFactory* getRuleFactory();
    static void releaseRuleFactory();
    static CPlayerManager* getPlayerManager();
    static void releasePlayerManager();
    static CArmyBoard* getBoard();
    static void releaseBoard();

    // How the board registry makes a board. The model makes a plain CArmyBoard (the services
    // alone); the window layer installs, at start-up, a factory that makes the board window.
    using BoardFactory = std::function<std::unique_ptr<CArmyBoard>()>;
    static void setBoardFactory(BoardFactory factory);
};
