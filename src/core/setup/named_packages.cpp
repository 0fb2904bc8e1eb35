/*
 * Collects the packages whose names are filled in for one environment, each with its settings key
 * and its folder inside the library pack.
 */
#include "setup/named_packages.h"

namespace hx::setup {

std::vector<NamedPackage> NamedPackages(const TTargetIDEInfo& ide) {
  // The names are copied, while key and folder point to string literals, so the result may outlive
  // `ide`.
  const NamedPackage all[] = {{ide.RunTimePackageFileName, "RunTimePackageFileName", ""},
                              {ide.DesignTimePackageFileName, "DesignTimePackageFileName", ""},
                              {ide.RunTimePackageFileName64, "RunTimePackageFileName64", "x64\\"},
                              {ide.DesignTimePackageFileName64, "DesignTimePackageFileName64", "x64\\"}};
  std::vector<NamedPackage> named;
  for (const auto& package : all)
    if (!package.name.empty()) named.push_back(package);
  return named;
}

}  // namespace hx::setup
