#include "pptx/pptx_writer.h"

#include <set>

#include "package/package_entries.h"
#include "package/zip_writer.h"
#include "pptx/package_parts.h"
#include "pptx/properties_parts.h"
#include "pptx/shape_tree.h"

namespace ppt95::pptx {
namespace {

constexpr int64_t kFirstSlideId = 256;          // slide identifiers start here
constexpr int64_t kMasterId = 2147483648;       // above every slide identifier
constexpr EmuPoint kNotesSize{6858000, 9144000};  // 7.5 by 10 inches, portrait
constexpr const char *kMediaFolder = "ppt/media";

class PackageBuilder {
public:
    PackageBuilder(const model::Document &document, const package::Renditions &renditions, const host::Deadline &deadline)
        : document_(document), deadline_(deadline), pictures_(document, renditions, kMediaFolder, entries_) {}

    std::string Build() {
        Relationships presentation;
        presentation.Add(relation::kSlideMaster, "slideMasters/slideMaster1.xml");
        const EmuPoint size = SlideSize();
        std::vector<std::string> slideRelations;
        for (size_t index = 0; index < document_.slides.size(); ++index) {
            const std::string name = "slide" + std::to_string(index + 1) + ".xml";
            deadline_.Check();
            AddSlide(document_.slides[index], "ppt/slides/" + name);
            slideRelations.push_back(presentation.Add(relation::kSlide, "slides/" + name));
        }
        presentation.Add(relation::kTheme, "theme/theme1.xml");
        presentation.Add(relation::kPresentationProperties, "presProps.xml");
        presentation.Add(relation::kViewProperties, "viewProps.xml");
        presentation.Add(relation::kTableStyles, "tableStyles.xml");
        Part("ppt/presentation.xml", content::kPresentation, PresentationXml(slideRelations, size));
        Part("ppt/_rels/presentation.xml.rels", nullptr, presentation.Xml());

        Relationships master;
        const std::string layoutRelation = master.Add(relation::kSlideLayout, "../slideLayouts/slideLayout1.xml");
        master.Add(relation::kTheme, "../theme/theme1.xml");
        Part("ppt/slideMasters/slideMaster1.xml", content::kSlideMaster, SlideMasterXml(size, layoutRelation));
        Part("ppt/slideMasters/_rels/slideMaster1.xml.rels", nullptr, master.Xml());
        Relationships layout;
        layout.Add(relation::kSlideMaster, "../slideMasters/slideMaster1.xml");
        Part("ppt/slideLayouts/slideLayout1.xml", content::kSlideLayout, SlideLayoutXml(size));
        Part("ppt/slideLayouts/_rels/slideLayout1.xml.rels", nullptr, layout.Xml());
        Part("ppt/theme/theme1.xml", content::kTheme, ThemeXml());
        Part("ppt/presProps.xml", content::kPresentationProperties, PresentationPropertiesXml());
        Part("ppt/viewProps.xml", content::kViewProperties, ViewPropertiesXml());
        Part("ppt/tableStyles.xml", content::kTableStyles, TableStylesXml());

        Relationships root;
        root.Add(relation::kOfficeDocument, "ppt/presentation.xml");
        root.Add(relation::kCoreProperties, "docProps/core.xml");
        root.Add(relation::kExtendedProperties, "docProps/app.xml");
        Part("docProps/core.xml", content::kCoreProperties, CorePropertiesXml(document_));
        Part("docProps/app.xml", content::kExtendedProperties, ExtendedPropertiesXml(document_));
        if (std::string custom = CustomPropertiesXml(document_); !custom.empty()) {
            root.Add(relation::kCustomProperties, "docProps/custom.xml");
            Part("docProps/custom.xml", content::kCustomProperties, std::move(custom));
        }
        Part("_rels/.rels", nullptr, root.Xml());

        // The content types come first, as a reader that streams the package wants them.
        package::ZipWriter ordered;
        ordered.Add("[Content_Types].xml", ContentTypesOf(entries_).Xml());
        entries_.MoveInto(ordered);
        return ordered.Finish(deadline_);
    }

    // Filled while AddSlide writes the shape trees, so read it after Build.
    const LeftOut &leftOut() const { return leftOut_; }

private:
    // The pictures by their extension, each part of a type of its own by its name.
    static ContentTypes ContentTypesOf(const package::PackageEntries &entries) {
        ContentTypes types;
        std::set<std::string> extensions;
        for (const package::PackageEntry &entry : entries.list()) {
            if (entry.type.empty()) continue;
            if (!entry.name.starts_with(std::string(kMediaFolder) + "/")) {
                types.overrides.emplace_back("/" + entry.name, entry.type);
                continue;
            }
            const std::string extension = entry.name.substr(entry.name.rfind('.') + 1);
            if (extensions.insert(extension).second) types.defaults.emplace_back(extension, entry.type);
        }
        types.defaults.emplace_back("rels", content::kRelationships);
        types.defaults.emplace_back("xml", content::kXml);
        return types;
    }

    // The package has one slide size, taken from the first slide; a document without slides gets
    // that of a default slide.
    EmuPoint SlideSize() const {
        if (document_.slides.empty()) return SlideSpace(model::Slide{}).Size();
        return SlideSpace(document_.slides.front()).Size();
    }

    // A part with no type of its own (relationships) has its extension's.
    void Part(const std::string &name, const char *type, std::string bytes) {
        entries_.Add(name, type != nullptr ? type : "", std::move(bytes));
    }

    void AddSlide(const model::Slide &slide, const std::string &name) {
        Relationships relations;
        relations.Add(relation::kSlideLayout, "../slideLayouts/slideLayout1.xml");
        std::map<std::string, std::string> mediaRelations;  // by media file name
        auto relationOf = [&](const std::string &file) -> std::string {
            if (file.empty()) return {};
            auto [known, added] = mediaRelations.try_emplace(file);
            if (added) known->second = relations.Add(relation::kImage, "../media/" + file);
            return known->second;
        };
        const SlideSpace space(slide);
        FillContext context{slide, space, [&](int picture) { return relationOf(pictures_.Original(picture)); },
                            [&](int picture) { return relationOf(pictures_.Rendition(picture)); }};
        package::XmlWriter xml;
        xml.Start("p:sld");
        DeclareNamespaces(xml);
        xml.Start("p:cSld");
        xml.Start("p:bg");
        xml.Start("p:bgPr");
        WriteBackgroundFill(xml, context);
        xml.Empty("a:effectLst");
        xml.End();
        xml.End();
        ShapeTreeWriter(xml, context, fields_, leftOut_).Write();
        xml.End();
        xml.Start("p:clrMapOvr");
        xml.Empty("a:masterClrMapping");
        xml.End();
        Part(name, content::kSlide, xml.Finish());
        const size_t slash = name.rfind('/');
        Part(name.substr(0, slash) + "/_rels" + name.substr(slash) + ".rels", nullptr, relations.Xml());
    }

    std::string PresentationXml(const std::vector<std::string> &slideRelations, EmuPoint size) const {
        package::XmlWriter xml;
        xml.Start("p:presentation");
        DeclareNamespaces(xml);
        xml.Attribute("saveSubsetFonts", "1");
        xml.Start("p:sldMasterIdLst");
        xml.Start("p:sldMasterId");
        xml.Attribute("id", kMasterId);
        xml.Attribute("r:id", "rId1");
        xml.End();
        xml.End();
        // Without slides the list is left out, not written empty.
        if (!slideRelations.empty()) {
            xml.Start("p:sldIdLst");
            for (size_t i = 0; i < slideRelations.size(); ++i) {
                xml.Start("p:sldId");
                // Identifiers follow position: the third slide gets 256 + 2 = 258.
                xml.Attribute("id", kFirstSlideId + int64_t(i));
                xml.Attribute("r:id", slideRelations[i]);
                xml.End();
            }
            xml.End();
        }
        xml.Start("p:sldSz");
        xml.Attribute("cx", size.x);
        xml.Attribute("cy", size.y);
        xml.End();
        xml.Start("p:notesSz");
        xml.Attribute("cx", kNotesSize.x);
        xml.Attribute("cy", kNotesSize.y);
        xml.End();
        return xml.Finish();
    }

    const model::Document &document_;
    const host::Deadline &deadline_;
    package::PackageEntries entries_;
    package::PictureFiles pictures_;  // after the entries it adds to
    FieldIds fields_;
    LeftOut leftOut_;
};

}  // namespace

PackageResult PresentationPackage(const model::Document &document, const package::Renditions &renditions) {
    return PresentationPackage(document, renditions, host::Deadline());
}

PackageResult PresentationPackage(const model::Document &document, const package::Renditions &renditions,
                                  const host::Deadline &deadline) {
    PackageBuilder builder(document, renditions, deadline);
    return package::BuildPackage(builder);
}

WriteResult WritePresentation(const model::Document &document, const std::filesystem::path &file, const package::Renditions &renditions) {
    return package::WritePackage(PresentationPackage(document, renditions), file);
}

}  // namespace ppt95::pptx
