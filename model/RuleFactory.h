#pragma once
// Rule factories, one per game type in the registry; the army factory makes CArmyRule.

#include "model/ArmyRule.h"

#include <memory>

class CBaseDiagram;

class CBaseRuleFactory {
public:
    // A new rule for one check; both arguments are ignored by the army game.
    virtual std::unique_ptr<CBaseRule> CreateRule(CBasePoint point, CBaseDiagram* diagram) = 0;
    virtual ~CBaseRuleFactory() = default;
};

class CArmyRuleFactory : public CBaseRuleFactory {
public:
    std::unique_ptr<CBaseRule> CreateRule(CBasePoint point, CBaseDiagram* diagram) override;
    // The same rule with its army type, for the checks that are not in a virtual slot (the
    // deployment swap check).
    std::unique_ptr<CArmyRule> CreateArmyRule(CBasePoint point, CBaseDiagram* diagram);
};
