/*
 * Hands out the table's shared model objects, building each on its first request. Four registries
 * hold one object per GameType value, so after that word changes the next accessor call yields
 * another object while the earlier one stays alive. The player manager sits outside the registries
 * and is the same for every game type. A release destroys the objects of all game types together,
 * so pointers obtained earlier must not be used after it.
 */
#include "model/SingletonGameParas.h"

#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/PieceFactory.h"
#include "model/PlayerManager.h"
#include "model/RuleFactory.h"
#include "model/SharedWords.h"

#include <cstdint>
#include <map>

namespace {

// A map from GameType to an owned object, itself created on first use and destroyed whole.
template <class Object> class GameTypeRegistry {
public:
    template <class Make> Object* Get(Make make) {
        // The rules ask for the board model at every point they test: the last answer is kept.
        if (m_last && m_lastType == GameType)
            return m_last;
        if (!m_objects)
            m_objects = std::make_unique<std::map<std::int16_t, std::unique_ptr<Object>>>();
        // Indexing adds an empty slot for a game type not met before. If make throws, the slot
        // stays empty and the next call tries again.
        std::unique_ptr<Object>& slot = (*m_objects)[GameType];
        if (!slot)
            slot = make();
        m_last = slot.get();
        m_lastType = GameType;
        return m_last;
    }
    void Release() {
        m_objects.reset();
        // Without this, Get would go on returning a destroyed object while GameType stayed the
        // same.
        m_last = nullptr;
    }

private:
    std::unique_ptr<std::map<std::int16_t, std::unique_ptr<Object>>> m_objects;
    // An object lives until the whole registry is released, so the pointer stays good till then.
    Object* m_last = nullptr;
    // Ignored while m_last is null, so the start value cannot pass for a cached game type.
    std::int16_t m_lastType = 0;
};

GameTypeRegistry<CArmyDiagram> g_diagrams;
GameTypeRegistry<CBasePieceFactory> g_pieceFactories;
GameTypeRegistry<CArmyRuleFactory> g_ruleFactories;
GameTypeRegistry<CArmyBoard> g_boards;
std::unique_ptr<CPlayerManager> g_playerManager;
CSingletonGameParas::BoardFactory g_boardFactory;

} // namespace

CArmyDiagram* CSingletonGameParas::getDiagram() {
    return g_diagrams.Get([] { return std::make_unique<CArmyDiagram>(); });
}
void CSingletonGameParas::releaseDiagram() {
    g_diagrams.Release();
}

CBasePieceFactory* CSingletonGameParas::getPieceFactory() {
    return g_pieceFactories.Get([]() -> std::unique_ptr<CBasePieceFactory> {
        return std::make_unique<CArmyPieceFactory>();
    });
}
void CSingletonGameParas::releasePieceFactory() {
    g_pieceFactories.Release();
}

CArmyRuleFactory* CSingletonGameParas::getRuleFactory() {
    return g_ruleFactories.Get([] { return std::make_unique<CArmyRuleFactory>(); });
}
void CSingletonGameParas::releaseRuleFactory() {
    g_ruleFactories.Release();
}

CPlayerManager* CSingletonGameParas::getPlayerManager() {
    if (!g_playerManager)
        g_playerManager = std::make_unique<CPlayerManager>();
    return g_playerManager.get();
}
void CSingletonGameParas::releasePlayerManager() {
    g_playerManager.reset();
}

CArmyBoard* CSingletonGameParas::getBoard() {
    return g_boards.Get(
        [] { return g_boardFactory ? g_boardFactory() : std::make_unique<CArmyBoard>(); });
}
void CSingletonGameParas::releaseBoard() {
    g_boards.Release();
}

// Boards already made are kept; the new factory serves only game types that have no board yet.
void CSingletonGameParas::setBoardFactory(BoardFactory factory) {
    g_boardFactory = std::move(factory);
}
