#pragma once
// The seven classes the editor builds in: brushes, names the .qc does not know, temporarily hidden
// entities, layers, embedded maps, template instances and template definitions. They are not
// game classes, so they share the prefix "special" and sort before every class of a .qc file.

#include "document/entityClass.h"

#include <functional>
#include <optional>

class brushEntityClass : public entityClass {
  public:
    brushEntityClass();
    std::string prefix() const override;
    bool isGameEntity() const override { return false; }
    bool isSpecial() const override { return true; }
    classKind kind() const override { return classKind::brush; }
};

class unknownEntityClass : public entityClass {
  public:
    unknownEntityClass();
    std::string prefix() const override;
    bool isSpecial() const override { return true; }
    classKind kind() const override { return classKind::unknown; }
};

class hiddenEntityClass : public entityClass {
  public:
    hiddenEntityClass();
    bool hasPen() const override { return false; }
    std::string prefix() const override;
    bool isGameEntity() const override { return false; }
    bool isSpecial() const override { return true; }
    bool isVisible(const entity&) const override { return false; }
    bool isEnabled(const entity&) const override { return false; }
    classKind kind() const override { return classKind::hidden; }
};

// A layer's "XMPstate" as a number; text that is not one counts as 0 (shown, unlocked).
unsigned long layerState(const entity& e);

// A layer's "XMPstate": bit 0 hides it, bit 1 locks it. A layer is never a closed group, so its
// content is always selected entity by entity.
class layerEntityClass : public entityClass {
  public:
    layerEntityClass();
    std::string prefix() const override;
    bool isGameEntity() const override { return false; }
    bool isSpecial() const override { return true; }
    bool isVisible(const entity& e) const override;
    bool isEnabled(const entity& e) const override;
    bool isClosedGroup(const entity&) const override { return false; }
    classKind kind() const override { return classKind::layer; }
};

// An embedded map is only a box standing for the map: its extent relative to the origin is kept
// in "XMPminx".."XMPmaxz" (16 units each way when a key is missing).
class embedEntityClass : public entityClass {
  public:
    embedEntityClass();
    std::string prefix() const override;
    bool isSpecial() const override { return true; }
    vec3 boxMins(const entity& e, bool childrenOnlyWhenClosed) const override;
    vec3 boxMaxs(const entity& e, bool childrenOnlyWhenClosed) const override;
    vec3 brushMins(const entity& e) const override;
    vec3 brushMaxs(const entity& e) const override;
    classKind kind() const override { return classKind::embed; }
};

// An instance takes its box from its template placed at the instance; without a template it is a
// point entity with the class box.
class templateInstanceEntityClass : public entityClass {
  public:
    templateInstanceEntityClass();
    std::string prefix() const override;
    bool isSpecial() const override { return true; }
    vec3 boxMins(const entity& e, bool childrenOnlyWhenClosed) const override;
    vec3 boxMaxs(const entity& e, bool childrenOnlyWhenClosed) const override;
    classKind kind() const override { return classKind::templateInstance; }
    // Written as its template placed at the instance (mapWriter.cpp).
    void writeMapInner(const entity& e, mapWriter& out) const override;
    void writeMapOuter(const entity& e, mapWriter& out) const override;
};

// A template definition is drawn and editable only while it is opened.
class templateClassEntityClass : public entityClass {
  public:
    templateClassEntityClass();
    bool hasPen() const override { return false; }
    std::string prefix() const override;
    bool isGameEntity() const override { return false; }
    bool isSpecial() const override { return true; }
    bool isVisible(const entity& e) const override { return !isClosedGroup(e); }
    bool isEnabled(const entity& e) const override { return !isClosedGroup(e); }
    classKind kind() const override { return classKind::templateClass; }
    // A template definition is never written to a .map file: only its placed copies are.
    void writeMapInner(const entity&, mapWriter&) const override {}
    void writeMapOuter(const entity&, mapWriter&) const override {}
};

// The box of an instance's template placed at the instance. The template code installs the
// function that finds and places the template; it answers nothing for an instance without one.
struct templateBox {
    vec3 mins;
    vec3 maxs;
};
using templateBoxFunction = std::function<std::optional<templateBox>(const entity& instance)>;
// Installs `f` (an empty function removes it: every instance is then treated as having no
// template).
void setTemplateBoxFunction(templateBoxFunction f);
