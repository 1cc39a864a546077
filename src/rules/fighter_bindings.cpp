/*
 * Exposes the fighters to scripts by tying script method names to C++ member functions. One
 * template puts the common battler members on whichever definition it receives, and three
 * functions each use it to fill a function-local static definition. The character and enemy
 * definitions then link to the battler definition as their base, so asking for either of them
 * first also builds the battler's.
 */
#include "rules/fighter_bindings.h"

#include "database/battler.h"
#include "database/character.h"
#include "database/enemy_database.h"

namespace rules {

namespace {

// The members every fighter class has, in their order; each calls the battler operation on
// the instance's Battler part.
template <class T>
void defineFighterMembers(SQClassDef<T>& cls) {
    cls.addVoidMethod(&Battler::setName, "setName");
    cls.addVoidMethod(&Battler::setHP, "setHP");
    cls.addVoidMethod(&Battler::setAgeWithinLimits, "setAge");
    cls.addVoidMethod(&Battler::setLevel, "setLevel");
    cls.addMethod(&Battler::getName, "getName");
    cls.addMethod(&Battler::getHP, "getHP");
    cls.addMethod(&Battler::getAge, "getAge");
    cls.addMethod(&Battler::getLevel, "getLevel");
    cls.addMethod(&Battler::isAlive, "isAlive");
    cls.addMethod(&Battler::isDead, "isDead");
    cls.addMethod(&Battler::isEnemy, "isEnemy");
    cls.addMethod(&Battler::isGuard, "isGuard");
    cls.addMethod(&Battler::isUndead, "isUndead");
    cls.addMethod(&Battler::isLevitating, "isLevitating");
    cls.addMethod(&Battler::canMove, "canMove");
    cls.addMethod(&Battler::addState, "addState");
    cls.addMethod(&Battler::removeState, "removeState");
    cls.addMethod(&Battler::stateRate, "stateRate");
    cls.addMethod(&Battler::addParam, "addParam");
    cls.addMethod(&Battler::param, "param");
    cls.addMethod(&Battler::paramBase, "paramBase");
    cls.addMethod(&Battler::gainMp, "gainMp");
}

}  // namespace

SQClassDef<Battler>& defineBattlerClass() {
    // The initializer runs on the first call only, and the language makes other threads wait while
    // one runs it. The object is not deleted, so references handed out stay valid until the
    // program ends.
    static SQClassDef<Battler>* cls = [] {
        auto* made = new SQClassDef<Battler>("Battler");
        defineFighterMembers(*made);
        return made;
    }();
    return *cls;
}

SQClassDef<MyrCharacter>& definePlayerCharacterClass() {
    static SQClassDef<MyrCharacter>* cls = [] {
        auto* made = new SQClassDef<MyrCharacter>("PlayerCharacter");
        defineFighterMembers(*made);
        made->addVoidMethod(&MyrCharacter::changeClass, "changeClass");
        made->addVoidMethod(&MyrCharacter::gainExp, "gainExp");
        // Scripts look members up by the string, so this one is gainGold to them although the C++
        // operation is addGold.
        made->addVoidMethod(&MyrCharacter::addGold, "gainGold");
        made->addMethod(&MyrCharacter::removeItemAt, "removeItemAt");
        made->addMethod(&MyrCharacter::learnSkill, "learnSkill");
        made->addMethod(&MyrCharacter::forgetSkill, "forgetSkill");
        // Calling the function builds the base on demand, so callers may ask for the three classes
        // in any order.
        made->addBase<Battler>(&defineBattlerClass());
        return made;
    }();
    return *cls;
}

SQClassDef<MyrEnemy>& defineEnemyClass() {
    static SQClassDef<MyrEnemy>* cls = [] {
        auto* made = new SQClassDef<MyrEnemy>("Enemy");
        defineFighterMembers(*made);
        made->addBase<Battler>(&defineBattlerClass());
        return made;
    }();
    return *cls;
}

}  // namespace rules
