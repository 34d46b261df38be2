#pragma once
// The board model and the turn as plain text lines, for a test driver that compares one
// client's model with another's or with itself after a reconnect. One fact per line, fields
// separated by one blank, every number in decimal:
//
//     junqi-board-state 1
//     round ROUND
//     steps LAST SHOWN
//     turn SEAT
//     piece CODE KIND OWNER FACEUP          the position map, by point code
//     fallen ROUND KIND OWNER FACEUP        the fallen lists, by round, in the order of falling
//     placed STEP CODE KIND OWNER FACEUP    the pieces put down in each step, by point code
//     taken STEP CODE KIND OWNER FACEUP     the pieces taken off in each step, by point code
//     end
//
// FACEUP is 1 for a piece lying face up, else 0. Maps are written in key order, so two equal
// models give equal texts (a catch-up that rebuilds the round gives the text it had).

#include <string>

class CBaseDiagram;
class CPlayerManager;

std::string BoardStateText(const CBaseDiagram& diagram, const CPlayerManager& players);
