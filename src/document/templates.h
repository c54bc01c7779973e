#pragma once
// Templates: an entity of class "templateClass", named by its "XMPentityname", holds a piece of
// map; template instances ("templateInstance") stand for a copy of it scaled, turned about the
// vertical axis and moved to the instance. The copy is made on demand (for the instance's box and
// for the .map writer) and dropped after use.

#include <memory>
#include <string>
#include <vector>

class entity;
class mapEntity;

// The template of an instance in the document that holds it: the first entity in tree order whose
// "XMPentityname" equals the instance's "XMPclass" ignoring case and whose "classname" is exactly
// "templateClass". None without "XMPclass", outside a document, or without a match.
entity* templateFor(const entity& instance);
// The same, searching `document`.
entity* templateFor(const entity& instance, const mapEntity& document);

// Places `copy`, a deep copy of the instance's template in the template's own coordinates: scaled
// by "XMPscalex", "XMPscaley", "XMPscalez" when all three are there (factors that are not
// numbers or are 0 leave it unscaled), turned by "angle" degrees about the vertical axis, then
// moved to the instance's origin.
void placeTemplate(const entity& instance, entity& copy);

// A placed copy of the instance's template; none without a template.
std::unique_ptr<entity> placedTemplateCopy(const entity& instance, const mapEntity& document);

// Installs the template answers the document model asks for: the instance box of the special
// classes and the placed copy the .map writer writes. Called once at start-up.
void installTemplateHooks();

// The names the New Template Instance dialog lists: every template of the document in map order
// ("Unnamed" for one without "XMPentityname").
std::vector<std::string> templateNames(const mapEntity& document);

// A new instance as the dialog makes it; the texts are stored as typed.
std::unique_ptr<entity> makeTemplateInstance(const std::string& templateName,
                                             const std::string& name, const std::string& scaleX,
                                             const std::string& scaleY, const std::string& scaleZ,
                                             const std::string& angle);
