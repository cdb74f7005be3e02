#include "pptx/pptx_writer.h"

#include <set>

#include "package/pictures.h"
#include "package/zip_writer.h"
#include "pptx/package_parts.h"
#include "pptx/properties_parts.h"
#include "pptx/shape_tree.h"

namespace ppt95::pptx {
namespace {

constexpr int64_t kFirstSlideId = 256;          // slide identifiers start here
constexpr int64_t kMasterId = 2147483648;       // above every slide identifier
constexpr EmuPoint kNotesSize{6858000, 9144000};  // 7.5 by 10 inches, portrait

class PackageBuilder {
public:
    PackageBuilder(const model::Document &document, const package::Renditions &renditions, const host::Deadline &deadline)
        : document_(document), renditions_(renditions), deadline_(deadline) {}

    std::string Build() {
        AddPictures();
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

        types_.defaults.emplace_back("rels", content::kRelationships);
        types_.defaults.emplace_back("xml", content::kXml);
        // The content types come first, as a reader that streams the package wants them.
        package::ZipWriter ordered;
        ordered.Add("[Content_Types].xml", types_.Xml());
        for (Entry &entry : entries_) {
            if (entry.view) ordered.AddView(entry.name, *entry.view, entry.compression);
            else ordered.Add(entry.name, std::move(entry.bytes));
        }
        return ordered.Finish(deadline_);
    }

    const LeftOut &leftOut() const { return leftOut_; }

private:
    struct Entry {
        std::string name;
        std::string bytes;
        std::optional<std::string_view> view;
        package::Compression compression = package::Compression::Deflated;
    };

    EmuPoint SlideSize() const {
        if (document_.slides.empty()) return SlideSpace(model::Slide{}).Size();
        return SlideSpace(document_.slides.front()).Size();
    }

    void Part(const std::string &name, const char *type, std::string bytes) {
        if (type != nullptr) types_.overrides.emplace_back("/" + name, type);
        entries_.push_back(Entry{name, std::move(bytes), std::nullopt});
    }

    // Each picture once, as the document stores it, under the extension of its kind.
    void AddPictures() {
        std::set<std::string> extensions;
        for (size_t index = 0; index < document_.pictures.size(); ++index) {
            const model::Picture &picture = document_.pictures[index];
            const std::string_view bytes = package::PackedBytesOf(picture);
            if (bytes.empty()) {
                mediaNames_.emplace_back();
                continue;
            }
            const std::string extension = model::ExtensionOf(picture.kind);
            const std::string name = "image" + std::to_string(index + 1) + "." + extension;
            if (extensions.insert(extension).second) types_.defaults.emplace_back(extension, package::MediaTypeOf(picture.kind));
            entries_.push_back(Entry{"ppt/media/" + name, {}, bytes, package::CompressionOf(picture.kind)});
            mediaNames_.push_back(name);
            renditionNames_.resize(index + 1);
            if (const std::string *png = package::RenditionOf(renditions_, int(index))) {
                renditionNames_[index] = "image" + std::to_string(index + 1) + ".png";
                if (extensions.insert("png").second) types_.defaults.emplace_back("png", package::MediaTypeOf(model::PictureKind::Png));
                entries_.push_back(Entry{"ppt/media/" + renditionNames_[index], {}, std::string_view(*png), package::Compression::Stored});
            }
        }
    }

    void AddSlide(const model::Slide &slide, const std::string &name) {
        Relationships relations;
        relations.Add(relation::kSlideLayout, "../slideLayouts/slideLayout1.xml");
        std::map<std::string, std::string> mediaRelations;  // by media file name
        auto relationOf = [&](const std::vector<std::string> &names, int picture) -> std::string {
            if (picture < 0 || size_t(picture) >= names.size() || names[size_t(picture)].empty()) return {};
            auto [known, added] = mediaRelations.try_emplace(names[size_t(picture)]);
            if (added) known->second = relations.Add(relation::kImage, "../media/" + names[size_t(picture)]);
            return known->second;
        };
        const SlideSpace space(slide);
        FillContext context{slide, space, [&](int picture) { return relationOf(mediaNames_, picture); },
                            [&](int picture) { return relationOf(renditionNames_, picture); }};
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
        if (!slideRelations.empty()) {
            xml.Start("p:sldIdLst");
            for (size_t i = 0; i < slideRelations.size(); ++i) {
                xml.Start("p:sldId");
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
    ContentTypes types_;
    std::vector<Entry> entries_;
    const package::Renditions &renditions_;
    const host::Deadline &deadline_;
    std::vector<std::string> mediaNames_;  // by picture index; empty for one left out
    std::vector<std::string> renditionNames_;  // by picture index; empty for one without a rendition
    FieldIds fields_;
    LeftOut leftOut_;
};

}  // namespace

PackageResult PresentationPackage(const model::Document &document, const package::Renditions &renditions,
                                  const host::Deadline &deadline) {
    PackageBuilder builder(document, renditions, deadline);
    return package::BuildPackage(builder);
}

WriteResult WritePresentation(const model::Document &document, const std::filesystem::path &file, const package::Renditions &renditions) {
    return package::WritePackage(PresentationPackage(document, renditions), file);
}

}  // namespace ppt95::pptx
