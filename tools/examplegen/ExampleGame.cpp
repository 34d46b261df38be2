/*
 * Plays a seeded four-seat round of army chess and saves it as a game record. PlayExampleGame
 * measures the empty board, deploys the armies, notes the starting position, then loops: the
 * policy picks a move, the rules judge it, the board model applies it and the record keeps it. The
 * play raises the outcome counts, which the policy reads to prefer what is still unshown. Board,
 * diagram and player registry are process-wide, so Table::Sit must name the seat before its pieces
 * are checked. The random choices share one generator, so a change in the draws can change a
 * seed's game.
 */
#include "ExampleGame.h"

#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/ArmyPiece.h"
#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/ResumeManager.h"
#include "model/RuleFactory.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <optional>
#include <vector>

namespace examplegen {
namespace {

// SplitMix64: the same numbers on every machine and library, unlike the standard engines'
// distributions.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The bound must be positive: zero would divide by zero. Below(40) gives 0 to 39.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t m_state;
};

constexpr int kSeats = 4;
// The placeholder players of a local table, by colour.
constexpr std::uint32_t kPlayerIds[kSeats] = {10, 3, 1, 14};
const char* const kNames[2] = {"红方", "绿方"};

// Seat 3 gives up in this round; the round then ends when its partner, seat 1, loses its flag.
constexpr std::int16_t kGiveUpSeat = 3;
constexpr std::int16_t kGiveUpRound = 9;
constexpr std::int16_t kLastSeatOfPartnership = 1;
// Counts the moves of all seats together, not rounds.
constexpr int kMoveLimit = 900;
constexpr int kDeploySwaps = 60;
// A route of this many points is a run of three railway steps.
constexpr std::size_t kRunPoints = 4;

constexpr int Index(Outcome outcome) {
    return static_cast<int>(outcome);
}

CArmyDiagram* Diagram() {
    return CSingletonGameParas::getDiagram();
}
CArmyBoard* Board() {
    return CSingletonGameParas::getBoard();
}
CPlayerManager* Players() {
    return CSingletonGameParas::getPlayerManager();
}

void ReleaseTable() {
    CSingletonGameParas::releaseDiagram();
    CSingletonGameParas::releaseBoard();
    CSingletonGameParas::releasePlayerManager();
    CSingletonGameParas::releaseRuleFactory();
    CSingletonGameParas::releasePieceFactory();
}

// A table of four seats playing through a server: the fights are settled by the record's
// result, as the server settles them, and each rule check judges the mover's own pieces.
class Table {
public:
    // Releases before it sets up, so nothing left by earlier use of the shared objects leaks into
    // the game and the same seed plays the same way.
    Table() {
        ResetSharedWords();
        ReleaseTable();
        CSingletonGameParas::setBoardFactory(nullptr);
        SeatCount = kSeats;
        LocalMode = 0;
        HiddenPieces = 0;
        for (std::int16_t seat = 0; seat < kSeats; ++seat) {
            PlayerRecord player;
            InitPersonRecord(player);
            player.id = kPlayerIds[seat];
            player.seatno = seat;
            player.status = ROLE_PLAYER;
            Players()->AddPerson(player);
        }
    }
    ~Table() {
        ReleaseTable();
        ResetSharedWords();
    }
    // A copy's destructor would release the shared objects while the first table still uses them.
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    static void Sit(std::int16_t seat) { Players()->SetMyId(kPlayerIds[seat]); }
};

// The scan order, x outside and y inside, fixes both the slots in Distances and the order in which
// Choose meets its candidates, so it is part of what a seed reproduces.
std::vector<CBasePoint> BoardPoints() {
    std::vector<CBasePoint> points;
    for (std::int16_t x = 0; x < 17; ++x)
        for (std::int16_t y = 0; y < 17; ++y)
            if (CArmyBoard::IsBoardPoint(x, y))
                points.emplace_back(x, y);
    return points;
}

// Moves between board points on an empty board, counted as a non-engineer makes them: a straight
// railway line is one move. The policy steers by these distances.
class Distances {
public:
    // Asks the rules about each ordered pair of points with a lone piece standing on the first,
    // then runs a breadth-first search from each point over the moves found. It clears the shared
    // diagram, so it has to run before the armies are deployed.
    explicit Distances(const std::vector<CBasePoint>& points) {
        m_index.fill(-1);
        for (std::size_t i = 0; i < points.size(); ++i)
            m_index[static_cast<std::size_t>(points[i].GetCode())] = static_cast<int>(i);
        const std::size_t count = points.size();
        std::vector<std::vector<int>> next(count);
        Table::Sit(0);
        for (std::size_t i = 0; i < count; ++i) {
            // Only the piece under test may stand on the board; one left from the previous point
            // could block a line.
            Diagram()->ClearAll();
            Diagram()->AddPiece(points[i], 2, 0, 1, false);
            for (std::size_t j = 0; j < count; ++j) {
                auto rule =
                    CSingletonGameParas::getRuleFactory()->CreateArmyRule(CBasePoint(), Diagram());
                if (i != j && rule->CheckMoveCore(points[i], points[j], Board()))
                    next[i].push_back(static_cast<int>(j));
            }
        }
        Diagram()->ClearAll();
        // INT_MAX / 4 marks a point not reached. The search tests against INT_MAX / 8, which real
        // distances stay far below.
        m_distance.assign(count, std::vector<int>(count, INT_MAX / 4));
        for (std::size_t start = 0; start < count; ++start) {
            std::deque<int> queue{static_cast<int>(start)};
            m_distance[start][start] = 0;
            while (!queue.empty()) {
                const int at = queue.front();
                queue.pop_front();
                for (const int to : next[static_cast<std::size_t>(at)])
                    if (m_distance[start][static_cast<std::size_t>(to)] > INT_MAX / 8) {
                        m_distance[start][static_cast<std::size_t>(to)] =
                            m_distance[start][static_cast<std::size_t>(at)] + 1;
                        queue.push_back(to);
                    }
            }
        }
    }
    // Distances run from a to b. A move may be legal one way only, so the arguments are not
    // interchangeable.
    int Between(PointCode a, PointCode b) const { return m_distance[Slot(a)][Slot(b)]; }

private:
    // The code must belong to a board point: other entries hold -1, which would turn into a huge
    // index here.
    std::size_t Slot(PointCode code) const {
        return static_cast<std::size_t>(m_index[static_cast<std::size_t>(code)]);
    }
    std::array<int, 1700> m_index{};
    std::vector<std::vector<int>> m_distance;
};

// The server's result of an attack, from the two kinds.
std::int16_t FightResultOf(const CBasePiece& attacker, const CBasePiece& defender) {
    const CArmyPiece mover(attacker.GetKind(), attacker.GetOwner(), 1);
    const CArmyPiece target(defender.GetKind(), defender.GetOwner(), 1);
    // Mutual removal is tested before Beats, so that it is not reported as a win for one side.
    if (mover.BothRemoved(target))
        return FIGHT_BOTH_REMOVED;
    if (mover.Beats(target))
        return target.GetKind() == KIND_FLAG ? FIGHT_FLAG_TAKEN : FIGHT_ATTACKER_WINS;
    return FIGHT_DEFENDER_WINS;
}

// The order of the tests decides mixed cases: a bomb that attacks a mine counts as BombAttacks,
// and a bomb hitting a flag as FlagTaken. Only the pairs left at the end are compared by kind,
// where the higher number wins.
Outcome FightOutcomeOf(PieceKind attacker, PieceKind defender) {
    if (defender == KIND_FLAG)
        return Outcome::FlagTaken;
    if (attacker == KIND_BOMB)
        return Outcome::BombAttacks;
    if (defender == KIND_BOMB)
        return Outcome::BombHit;
    if (defender == KIND_MINE)
        return attacker == KIND_ENGINEER ? Outcome::EngineerOnMine : Outcome::OfficerOnMine;
    if (attacker == defender)
        return Outcome::BothFall;
    return attacker > defender ? Outcome::AttackerWins : Outcome::DefenderWins;
}

// Each seat from the default army, rearranged by seeded swaps that the deployment rules allow.
void Deploy(SeededRandom& random) {
    for (std::int16_t seat = 0; seat < kSeats; ++seat) {
        Table::Sit(seat);
        Diagram()->PlaceDefaultArmy(seat);
        // Counts attempts, not swaps made: a refused pair uses up its turn. Two draws are taken
        // per attempt either way, so a refusal does not shift the random sequence.
        for (int swap = 0; swap < kDeploySwaps; ++swap) {
            const auto* a = CResumeManager::kLayoutCells[random.Below(LayoutRecord::PieceCount)];
            const auto* b = CResumeManager::kLayoutCells[random.Below(LayoutRecord::PieceCount)];
            // The layout cells are given for the reference seat and are turned to the seat being
            // deployed.
            const CBasePoint first =
                Board()->RotatePoint(seat, ReferenceSeat, CBasePoint(a[0], a[1]));
            const CBasePoint second =
                Board()->RotatePoint(seat, ReferenceSeat, CBasePoint(b[0], b[1]));
            auto rule =
                CSingletonGameParas::getRuleFactory()->CreateArmyRule(CBasePoint(), Diagram());
            if (!first.IsSame(second) && rule->CheckDeploySwap(first, second, Board()))
                Diagram()->SwapPieces(first, second);
        }
    }
}

// Entries run seat by seat in the order of kLayoutCells, so cell c of seat s lands at s times the
// number of cells, plus c. Each cell must hold a piece, as there is no null check; swapping keeps
// the cells filled. It has to run after Deploy and before the first move.
void RecordStartingPosition(GameRecord& record) {
    int entry = 0;
    for (std::int16_t seat = 0; seat < kSeats; ++seat)
        for (const auto& cell : CResumeManager::kLayoutCells) {
            const CBasePoint point =
                Board()->RotatePoint(seat, ReferenceSeat, CBasePoint(cell[0], cell[1]));
            const CBasePiece* piece = Diagram()->GetPieceAt(&point);
            record.startCodes[entry] = point.GetCode();
            record.startOwners[entry] = piece->GetOwner();
            record.startKinds[entry] = piece->GetKind();
            ++entry;
        }
}

// The play copies from, to and result into the move record; the score serves only to compare
// candidates. The result stays FIGHT_PLAIN when the destination is empty.
struct Candidate {
    PointCode from = 0;
    PointCode to = 0;
    std::int16_t result = FIGHT_PLAIN;
    int score = INT_MIN;
};

// A greedy choice among the seat's legal moves: an outcome not shown yet first, then fights that
// win and steps toward the nearest enemy, with seeded noise between near equals. No flag falls
// before the end: once seat 3 is out and everything else has been shown, seats 0 and 2 go for
// seat 1's flag and its fall ends the round.
class Policy {
public:
    // Keeps references only, so all three must outlive the policy. The game's counts are read
    // live: an outcome the play has just counted loses its bonus at the next choice.
    Policy(SeededRandom& random, const Distances& distances, const ExampleGame& game)
        : m_random(random), m_distances(distances), m_game(game) {}

    // The seat's chosen move, or nothing when no piece of it can move.
    std::optional<Candidate> Choose(std::int16_t seat, const std::vector<CBasePoint>& points) {
        Table::Sit(seat);
        const bool finalPhase = FinalPhase();
        // Stays -1 outside the final phase, which also switches off the steering toward the flag
        // below.
        const PointCode flag = finalPhase ? FlagOf(kLastSeatOfPartnership) : -1;
        std::optional<Candidate> best;
        for (const auto& [code, piece] : Diagram()->GetPositions()) {
            if (piece->GetOwner() != seat || piece->GetKind() == KIND_FLAG ||
                piece->GetKind() == KIND_MINE)
                continue;
            const CBasePoint from = CBasePoint::FromCode(code);
            for (const CBasePoint& to : points) {
                // A new rule for each pair, so that m_vecPath holds the route of this check alone.
                auto rule =
                    CSingletonGameParas::getRuleFactory()->CreateArmyRule(CBasePoint(), Diagram());
                if (from.IsSame(to) || !rule->CheckMoveCore(from, to, Board()))
                    continue;
                Candidate candidate;
                candidate.from = code;
                candidate.to = to.GetCode();
                // Noise of 0 to 39 can overturn one step toward an enemy, worth 30, but not a
                // fight bonus in the hundreds. It is drawn for each legal move, even one the flag
                // rule then drops.
                int score = m_random.Below(40);
                const CBasePiece* target = Diagram()->GetPieceAt(&to);
                if (target) {
                    candidate.result = FightResultOf(*piece, *target);
                    const Outcome outcome = FightOutcomeOf(piece->GetKind(), target->GetKind());
                    if (outcome == Outcome::FlagTaken &&
                        !(finalPhase && target->GetOwner() == kLastSeatOfPartnership))
                        continue; // a flag falls only to end the round
                    score += FightScore(outcome, piece->GetKind(), target->GetKind());
                    // Large enough to outweigh a bad fight: a first DefenderWins scores -300 +
                    // 5000 = 4700, while beating a defender of kind 5 again scores 400 + 100 =
                    // 500.
                    if (m_game.outcomes[Index(outcome)] == 0)
                        score += 5000;
                } else if (m_game.outcomes[Index(Outcome::RailwayRun)] == 0 &&
                           rule->m_vecPath.size() >= kRunPoints) {
                    score += 3000;
                }
                // Seat 1 does not march on its own flag; in the final phase it keeps to the
                // nearest-enemy steering.
                if (flag >= 0 && seat != kLastSeatOfPartnership) {
                    // The partnership's last army is beaten at its flag: whatever guards it is
                    // attacked, whatever the fight costs.
                    score += 60 * (m_distances.Between(code, flag) -
                                   m_distances.Between(candidate.to, flag));
                    // Next to the flag even a lost fight pays: -300 + 1000 leaves 700 before the
                    // distance term, so the guards are worn down.
                    if (target && m_distances.Between(candidate.to, flag) <= 1)
                        score += 1000;
                } else if (!target)
                    score += 30 * (NearestEnemy(seat, code) - NearestEnemy(seat, candidate.to));
                // Going straight back where the seat's last move came from wastes the turn.
                if (m_lastMove[seat].first == candidate.to && m_lastMove[seat].second == code)
                    score -= 80;
                candidate.score = score;
                // On equal scores the candidate met first stays.
                if (!best || candidate.score > best->score)
                    best = candidate;
            }
        }
        // Noted here on the assumption that the caller plays the returned move.
        if (best)
            m_lastMove[seat] = {best->from, best->to};
        return best;
    }

private:
    // Seat state 1 means the army is out. FlagTaken is left out of the test because it can only
    // come after this phase has begun; requiring it would keep the phase from ever starting.
    bool FinalPhase() const {
        if (Players()->GetSeatState(kGiveUpSeat) != 1)
            return false;
        for (int outcome = 0; outcome < Index(Outcome::Count); ++outcome)
            if (outcome != Index(Outcome::FlagTaken) && m_game.outcomes[outcome] == 0)
                return false;
        return true;
    }
    static PointCode FlagOf(std::int16_t seat) {
        for (const auto& [code, piece] : Diagram()->GetPositions())
            if (piece->GetOwner() == seat && piece->GetKind() == KIND_FLAG)
                return code;
        return -1;
    }
    static int FightScore(Outcome outcome, PieceKind attacker, PieceKind defender) {
        switch (outcome) {
        case Outcome::AttackerWins:
            // The higher the beaten kind, the better the fight: kind 3 gives 460, kind 8 gives
            // 560.
            return 400 + 20 * defender;
        case Outcome::EngineerOnMine:
            return 200;
        case Outcome::BombAttacks:
            // A bomb is worth spending on kinds from 7 up; on lower ones it costs 150.
            return defender >= 7 ? 300 : -150;
        case Outcome::BothFall:
            return attacker <= 3 ? 50 : -50;
        case Outcome::FlagTaken:
            return 100000;
        default:
            return -300;
        }
    }
    // With no enemy on the board it gives INT_MAX / 4 for both ends of a move, so their difference
    // adds nothing to the score.
    int NearestEnemy(std::int16_t seat, PointCode from) const {
        const CArmyPiece mine(KIND_ENGINEER, seat, 1);
        int nearest = INT_MAX / 4;
        for (const auto& [code, piece] : Diagram()->GetPositions())
            if (mine.IsEnemyOf(*piece))
                nearest = std::min(nearest, m_distances.Between(from, code));
        return nearest;
    }

    SeededRandom& m_random;
    const Distances& m_distances;
    const ExampleGame& m_game;
    // The points each seat's last move left and reached. A return that gains one step scores 30 -
    // 80 = -50, and noise of at most 39 cannot lift it to a neutral move. The initial equal pair
    // matches no move, since a move's two points differ.
    std::array<std::pair<PointCode, PointCode>, kSeats> m_lastMove{};
};

} // namespace

ExampleGame PlayExampleGame(std::uint64_t seed) {
    // Declared first so that it is destroyed last: everything below works on the shared objects it
    // sets up and releases.
    const Table table;
    SeededRandom random(seed);
    const std::vector<CBasePoint> points = BoardPoints();
    const Distances distances(points);

    ExampleGame game;
    GameRecord& record = game.record;
    record.names[0] = kNames[0];
    record.names[1] = kNames[1];
    record.playerCount = kSeats;
    for (std::int16_t seat = 0; seat < kSeats; ++seat) {
        record.playerIds[seat] = static_cast<std::int32_t>(kPlayerIds[seat]);
        record.playerColours[seat] = seat;
    }
    Deploy(random);
    RecordStartingPosition(record);

    Policy policy(random, distances, game);
    std::int16_t seat = 0;
    std::int16_t round = 1;
    bool over = false;
    while (!over && static_cast<int>(record.moves.size()) < kMoveLimit) {
        MoveRecord move;
        move.seat = seat;
        move.round = round;
        move.time = static_cast<std::int16_t>(1 + random.Below(30));
        std::optional<Candidate> chosen;
        // From round 9 on seat 3 is not asked, so its next turn becomes the surrender handled
        // below.
        if (!(seat == kGiveUpSeat && round >= kGiveUpRound))
            chosen = policy.Choose(seat, points);
        if (chosen) {
            move.code = MOVE_STEP;
            move.result = chosen->result;
            move.from = chosen->from;
            move.to = chosen->to;
        } else {
            // Also reached when Choose finds nothing, so a seat without a playable move gives up
            // its army.
            move.code = MOVE_ARMY_OUT;
            move.result = ARMY_OUT_GAVE_UP;
        }

        // As the board takes a move in: the decision first, while the attacked piece still
        // stands, then the model, then an army that is out leaves the board.
        Table::Sit(seat);
        auto rule = CSingletonGameParas::getRuleFactory()->CreateArmyRule(CBasePoint(), Diagram());
        std::vector<PointCode> route;
        if (move.code == MOVE_STEP) {
            // Run again for its route, because the rules made inside Choose are gone. The diagram
            // has not changed since, so the move is still legal and the answer is not needed.
            rule->CheckMoveCore(CBasePoint::FromCode(move.from), CBasePoint::FromCode(move.to),
                                Board());
            route = rule->m_vecPath.ToVector();
        }
        std::int16_t captured = -1;
        const CBasePoint to = CBasePoint::FromCode(move.to);
        const CBasePiece* attacker = nullptr;
        const CBasePiece* defender = nullptr;
        if (move.code == MOVE_STEP) {
            const CBasePoint from = CBasePoint::FromCode(move.from);
            attacker = Diagram()->GetPieceAt(&from);
            defender = Diagram()->GetPieceAt(&to);
            // The owner is read now because the flag may be gone from the diagram once the move is
            // applied.
            if (move.result == FIGHT_FLAG_TAKEN)
                captured = defender->GetOwner();
        }
        // Each step counts once: an attack along a long railway line counts as its fight, not as a
        // run. Both pieces must still stand, so the counting comes before ApplyMoveRecord.
        if (defender)
            ++game.outcomes[Index(FightOutcomeOf(attacker->GetKind(), defender->GetKind()))];
        else if (move.code == MOVE_STEP && route.size() >= kRunPoints)
            ++game.outcomes[Index(Outcome::RailwayRun)];
        if (move.code == MOVE_ARMY_OUT)
            ++game.outcomes[Index(Outcome::ArmyGivenUp)];

        over = rule->CheckArmyOut(move, Board());
        Diagram()->ApplyMoveRecord(move, Board());
        if (captured >= 0)
            Diagram()->RemoveSeatPieces(0, captured, 0);
        if (move.code == MOVE_ARMY_OUT)
            Diagram()->RemoveSeatPieces(0, seat, 0);
        record.moves.push_back(move);

        // The next seat in turn whose army is still in; passing seat 3 begins a round.
        for (int tried = 0; tried < kSeats; ++tried) {
            seat = static_cast<std::int16_t>((seat + 1) % kSeats);
            // The round advances even when seat 0 is out and gets skipped.
            if (seat == 0)
                ++round;
            if (Players()->GetSeatState(seat) != 1)
                break;
        }
    }

    // The loop sets over only in a pass that also stores a move, so back() is not called on an
    // empty list.
    bool complete = over && record.moves.back().result == FIGHT_FLAG_TAKEN;
    for (const int count : game.outcomes)
        complete = complete && count > 0;
    // Only the moves are cleared; names, starting position and counts remain, so callers should
    // test the moves for emptiness.
    if (!complete)
        record.moves.clear();
    return game;
}

// Opening creates the file before anything is serialised, so a false return can leave an
// incomplete file behind. The moves are not checked here.
bool WriteGameRecord(const GameRecord& record, const std::string& gbkPath) {
    CFile file;
    if (!file.Open(gbkPath.c_str(), CFile::modeCreate | CFile::modeWrite))
        return false;
    try {
        CArchive archive(&file, CArchive::store);
        // The serializer takes a record it may change, while the caller's is const.
        GameRecord copy = record;
        CResumeManager::Instance()->SerializeRecord(archive, copy);
        // Closing writes out what the archive still buffers, so it belongs inside the try and
        // before the file is closed.
        archive.Close();
    } catch (const CArchiveException&) {
        return false;
    }
    file.Close();
    return true;
}

} // namespace examplegen
