#pragma once
// The New Template Instance dialog as data: the template names of the map, the chosen one, the
// scales, the rotation and the name, checked before the instance is made. The template code
// would quietly ignore a scale of 0 or a rotation that is not a number, so the dialog says which
// field is wrong instead.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class entity;
class mapEntity;

struct templateInstanceForm {
    std::vector<std::string> templates; // "XMPentityname" of each template class, in map order
    int chosen = -1;                    // the first one when there is any
    std::string scaleX = "1";
    std::string scaleY = "1";
    std::string scaleZ = "1";
    std::string rotate = "0";
    std::string name = "Unnamed instance";
};

templateInstanceForm templateInstanceFormFor(const mapEntity& map);

// OK needs a template to instantiate.
bool canMakeInstance(const templateInstanceForm& form);
// The refusal naming the field (a scale that is not a non-zero number, a rotation that is not a
// whole number, a name that would break the map file), none when the form is good.
std::optional<std::string> templateInstanceProblem(const templateInstanceForm& form);
// The instance entity the form describes (the form must be good).
std::unique_ptr<entity> makeInstance(const templateInstanceForm& form);
