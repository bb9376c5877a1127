// Build-time generator: writes every variant's factory configuration files, made by the
// same models the libraries run, and for each library the list of names it must export
// (from its table), which the build checks the built libraries against.
//   make_factory_images OUTPUT_FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>

#include "devsim/core/control.h"
#include "devsim/core/device_model.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_factory_images OUTPUT_FOLDER\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = argv[1];
    fs::create_directories(out);
    for (devsim::Variant v : devsim::kAllVariants) {
        const devsim::DeviceModel& model = devsim::ModelOf(v);
        for (int n = 1; n <= model.factoryImageCount(); ++n) {
            const devsim::ConfigMemory image = model.factoryImage(n);
            const auto& bytes = image.bytes();
            std::ofstream file(out / model.factoryFileName(n), std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!file) {
                std::cerr << "make_factory_images: cannot write " << model.factoryFileName(n) << "\n";
                return 1;
            }
        }
        std::ofstream names(out / (std::string(devsim::Info(v).library) + ".exports"), std::ios::trunc);
        for (std::string_view name : devsim::Control::ExportNames(v)) names << name << "\n";
    }
    return 0;
}
