#pragma once
// The message types of the game protocol (16 bits on the wire). in: server to client, out:
// client to server. Any other received type is broadcast and ignored by every window.

#include <cstdint>

// Game messages.
inline constexpr std::int16_t MSG_NEW_ROUND = 601;     // in; out looped back in local mode
inline constexpr std::int16_t MSG_NEW_ROUND_ACK = 602; // out, SeatBody
inline constexpr std::int16_t MSG_DEPLOY_START = 606;  // in, DeployStartBody
inline constexpr std::int16_t MSG_LAYOUT = 609;        // in, out, LayoutRecord
inline constexpr std::int16_t MSG_AGREE = 626;         // in, SeatBody
inline constexpr std::int16_t MSG_PLAY_START = 627;    // in; out looped back in local mode
inline constexpr std::int16_t MSG_MOVE = 631;          // in, out, MoveRecord
inline constexpr std::int16_t MSG_DRAW_OFFER = 641;    // in, out, DrawBody
inline constexpr std::int16_t MSG_DRAW_ANSWER = 642;   // in, out, DrawBody
inline constexpr std::int16_t MSG_SHOW_PIECE = 650;    // in, ShowPieceBody
inline constexpr std::int16_t MSG_GAME_END = 651;      // in, out, GameEndBody
inline constexpr std::int16_t MSG_TIMEOUT_OUT = 653;   // in, SeatBody
inline constexpr std::int16_t MSG_SCORE = 656;         // in, ScoreRecord
inline constexpr std::int16_t MSG_CATCHUP_BEGIN = 660; // in, no body
inline constexpr std::int16_t MSG_CATCHUP_END = 666;   // in, no body
inline constexpr std::int16_t MSG_RESUME_GAME = 670;   // in, ResumeRecord

// Table and people.
inline constexpr std::int16_t MSG_LOGIN = 3001;        // out, LoginBody
inline constexpr std::int16_t MSG_USER_ENTER = 3002;   // in, UserStatusBody
inline constexpr std::int16_t MSG_LOGIN_RESULT = 3003; // in, LoginResultBody
inline constexpr std::int16_t MSG_KICKED = 3004;       // in, body not read
inline constexpr std::int16_t MSG_LEAVE_EARLY = 3005;  // out, UserSeatBody (MSG_LEAVE's early form)
inline constexpr std::int16_t MSG_CHAT_EARLY = 3009;   // in, out, MSG_CHAT's early form
inline constexpr std::int16_t MSG_SEQUENCES = 3010;    // in, SequenceBody
inline constexpr std::int16_t MSG_KEEPALIVE = 3011;    // out, no body
inline constexpr std::int16_t MSG_USER_OFFLINE = 3016; // in, UserStatusBody
inline constexpr std::int16_t MSG_CHAT = 3021;         // in, out, chat record + text + NUL
inline constexpr std::int16_t MSG_LEAVE = 3026;        // in, out, UserStatusBody
inline constexpr std::int16_t MSG_USER_LEAVE = 3027;   // in, out, UserLeaveBody
inline constexpr std::int16_t MSG_QUIT_REQUEST = 3031; // in, out, UserStatusBody
inline constexpr std::int16_t MSG_QUIT_ANSWER = 3032;  // in, out, QuitAnswerBody
inline constexpr std::int16_t MSG_QUIT_WARNING = 3033; // in, QuitWarningBody
inline constexpr std::int16_t MSG_ACTION = 3040;       // in, out, ActionRequest
inline constexpr std::int16_t MSG_ACTION_RESULT = 3041;  // in, ActionSendResult
inline constexpr std::int16_t MSG_ANTI_ADDICTION = 3045; // in, 8 bytes: seat, notice, 4 unread
inline constexpr std::int16_t MSG_PERSON_LIST = 3106;    // in, n x NetPersonRecord
inline constexpr std::int16_t MSG_PERSON_ENTER = 3107;   // in, one NetPersonRecord
// Avatar data comes under two type numbers with the same body: n x avatar record.
inline constexpr std::int16_t MSG_AVATAR_DATA = 3110;
inline constexpr std::int16_t MSG_AVATAR_DATA_2 = 3111;
