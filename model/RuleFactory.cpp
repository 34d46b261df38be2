/*
 * Forwards CreateRule to CreateArmyRule, which hands the caller a new rule to own on each call.
 */
#include "model/RuleFactory.h"

std::unique_ptr<CBaseRule> CArmyRuleFactory::CreateRule(CBasePoint point, CBaseDiagram* diagram) {
    return CreateArmyRule(point, diagram);
}

std::unique_ptr<CArmyRule> CArmyRuleFactory::CreateArmyRule(CBasePoint, CBaseDiagram*) {
    return std::make_unique<CArmyRule>();
}
