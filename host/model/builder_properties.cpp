// The builder's document properties: names, and values of text, numbers,
// times and truth.
#include "host/model/builder_state.h"

namespace ppt95::model::builder {

namespace {

// Host property numbers of the standard properties.
struct StandardProperty {
    uint32_t number;
    const char *name;
};
constexpr StandardProperty kStandardProperties[] = {
    {VwPropertyComments, "comments"},
    {VwPropertyKeywords, "keywords"},
    {VwPropertyLastAuthor, "last author"},
    {VwPropertyAuthor, "author"},
    {VwPropertySubject, "subject"},
    {VwPropertyTitle, "title"},
    {VwPropertyCategory, "category"},
    {VwPropertyRevisionNumber, "revision number"},
    {VwPropertyManager, "manager"},
    {VwPropertyCompany, "company"},
};

const char *StandardName(uint32_t number) {
    for (const StandardProperty &entry : kStandardProperties) {
        if (entry.number == number) return entry.name;
    }
    return nullptr;
}

}  // namespace

// ---- PropertyState -------------------------------------------------------------------

void PropertyState::BeginProperty(uint32_t number) {
    if (propertiesClosed) return;
    Property made;
    const char *name = StandardName(number);
    if (name != nullptr) {
        made.name = name;
    } else {
        made.userDefined = number >= static_cast<uint32_t>(VwPropertyFirstUserDefined);
        if (!made.userDefined) made.name = "property " + std::to_string(number);
    }
    std::vector<Property> &properties = core.document.properties;
    properties.push_back(std::move(made));
    property = static_cast<int>(properties.size() - 1);
    fieldFormat = 0;
}

void PropertyState::EndProperty() {
    if (InProperty() && CurrentProperty().userDefined && CurrentProperty().name.empty()) {
        core.document.properties.pop_back();  // a user-defined value whose name never came
    }
    property = -1;
    inPropertyName = false;
}

void PropertyState::PropertyChar(uint32_t code) {
    Property &target = CurrentProperty();
    if (inPropertyName) {
        core.AppendCharacter(propertyCharSet, code, target.name);
        return;
    }
    if (!std::holds_alternative<std::string>(target.value)) target.value = std::string();
    core.AppendCharacter(propertyCharSet, code, std::get<std::string>(target.value));
}

// ---- Routines ------------------------------------------------------------------------

int32_t OnFieldType(uint32_t, uint32_t, uint32_t tagIndex, UserWord u1, UserWord) {
    PropertyState &properties = S(u1).properties;
    if (properties.InProperty()) properties.fieldFormat = static_cast<int32_t>(tagIndex);
    return 0;
}

int32_t OnFieldValue(uint32_t kind, uint32_t, const void *value, UserWord u1, UserWord) {
    PropertyState &properties = S(u1).properties;
    if (properties.formatDepth > 0 || !properties.InProperty() || value == nullptr) return 0;
    Property &target = properties.CurrentProperty();
    if (kind == VwFieldValueInteger) {
        target.value = int64_t{Read<IntegerFieldValue>(value, sizeof(IntegerFieldValue)).Value};
    } else if (kind == VwFieldValueDouble) {
        const double number = Read<double>(value, sizeof(double));
        if (properties.fieldFormat == VwFormatTime) {
            target.value = Time{number};
        } else {
            target.value = number;
        }
    }
    return 0;
}

int32_t OnBoolean(uint32_t code, UserWord u1, UserWord) {
    PropertyState &properties = S(u1).properties;
    if (!properties.InProperty() || properties.formatDepth > 0) return 0;
    if (code == VwBooleanTrue) properties.CurrentProperty().value = true;
    if (code == VwBooleanFalse) properties.CurrentProperty().value = false;
    return 0;
}

}  // namespace ppt95::model::builder
