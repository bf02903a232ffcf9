/*
 * Turns the model, mesh and surface fields into pointers into the loaded model, and makes a
 * skinned mesh follow scene objects. Enabling the component resolves those fields once; the render
 * getters read only that result, so a change to one of them shows at the next enable. For a skin,
 * the first renderSkin of a frame recomputes one matrix per joint and later calls reuse them.
 */
#include "engine/model/ModelMesh.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace wt {

namespace {

// Scaling the rotation's columns equals translation * rotation * scale without two full products:
// a scale of 2 on x doubles only the first column.
glm::mat4 localMatrix(const SceneObject& o) {
  glm::mat4 m = glm::mat4_cast(o.localRotation());
  const glm::vec3& s = o.localScale();
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(o.localPosition(), 1.f);
  return m;
}

bool isIndex(const std::string& text) {
  // The empty check matters because all_of is true for an empty range, and write would then hand
  // stoull an empty string.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void FieldCodec<MeshSelector>::read(const nlohmann::json& j, MeshSelector& v, const LoadContext& ctx) {
  if (j.is_string()) {
    v.text = j.get<std::string>();
  } else if (j.is_number_unsigned()) {
    // Negative and fractional numbers are not unsigned, so they fall through to the failure; 3
    // becomes the text "3", which write turns back into the number 3.
    v.text = std::to_string(j.get<uint64_t>());
  } else {
    ctx.fail("expected a mesh name or index");
  }
}

nlohmann::json FieldCodec<MeshSelector>::write(const MeshSelector& v) {
  return isIndex(v.text) ? nlohmann::json(std::stoull(v.text)) : nlohmann::json(v.text);
}

void ModelMesh::describe(Fields& f) {
  f.field("model", &ModelMesh::model)
      .field("mesh", &ModelMesh::mesh)
      .field("surface", &ModelMesh::surface)
      .field("castShadows", &ModelMesh::castShadows);
}

void ModelMesh::warn(const std::string& problem) const {
  const std::string text = "model mesh: object \"" + object().path() + "\": " + problem;
  log().once(LogLevel::Error, text, text);
}

void ModelMesh::onEnable() { resolve(); }

void ModelMesh::resolve() {
  // Cleared first so that each early return leaves no pointer into a former model.
  surface_ = nullptr;
  skin_ = nullptr;
  joints_.clear();
  // No frame reaches this number in practice, so the next renderSkin recomputes the palette even
  // within the current frame.
  paletteFrame_ = UINT64_MAX;
  if (!model) return;
  const int index = model->findMesh(mesh.text);
  if (index < 0) return warn("no mesh \"" + mesh.text + "\" in " + model->path);
  const ModelMeshData& data = model->meshes[static_cast<size_t>(index)];
  if (surface < 0 || static_cast<size_t>(surface) >= data.surfaces.size()) {
    return warn("mesh \"" + data.name + "\" of " + model->path + " has no surface " + std::to_string(surface));
  }
  surface_ = &data.surfaces[static_cast<size_t>(surface)];
  // surface_ is set by now, so a mesh without a skin is still drawn, as a rigid one.
  if (!surface_->mesh->skinned() || data.skin < 0) return;
  skin_ = &model->skins[static_cast<size_t>(data.skin)];
  const size_t count = skin_->joints.size();
  palette_.assign(count, glm::mat4(1.f));
  jointToMesh_.assign(count, glm::mat4(1.f));
  joints_.resize(count);
  // The instance root is as far above this object as the root node is above the mesh's node.
  SceneObject* root = &object();
  // With a nodeDepth of 2 this ends at the grandparent; running out of parents leaves root null.
  for (int d = 0; d < data.nodeDepth && root; ++d) root = root->parent();
  if (!root) return warn("is not inside an instance of " + model->path + ", so its joints are missing");
  for (size_t j = 0; j < count; ++j) {
    const std::string& path = skin_->jointPaths[j];
    SceneObject* joint = path.empty() ? root : root->findChild(path);
    if (!joint) warn("no joint \"" + path + "\" below \"" + root->path() + "\" for " + model->path);
    joints_[j] = joint;
  }
}

size_t ModelMesh::boundJointCount() const {
  return static_cast<size_t>(std::count_if(joints_.begin(), joints_.end(), [](const auto& j) { return bool(j); }));
}

void ModelMesh::updateSkin() const {
  if (!skin_) return;
  const glm::mat4 toMesh = glm::inverse(object().worldMatrix());
  // The order must put a parent before its children, because a child reads the parent's
  // jointToMesh_ from this same pass.
  for (const int k : skin_->order) {
    const SceneObject* joint = joints_[static_cast<size_t>(k)].get();
    if (!joint) {
      std::fill(palette_.begin(), palette_.end(), glm::mat4(1.f));
      return;
    }
    // Down the skeleton one local transform at a time; a joint moved elsewhere in the scene (or
    // the skeleton's top) goes through its world matrix.
    const int parent = skin_->parentJoint[static_cast<size_t>(k)];
    if (parent >= 0 && joint->parent() == joints_[static_cast<size_t>(parent)].get()) {
      jointToMesh_[static_cast<size_t>(k)] = jointToMesh_[static_cast<size_t>(parent)] * localMatrix(*joint);
    } else {
      jointToMesh_[static_cast<size_t>(k)] = toMesh * joint->worldMatrix();
    }
    palette_[static_cast<size_t>(k)] = jointToMesh_[static_cast<size_t>(k)] * skin_->inverseBind[static_cast<size_t>(k)];
  }
}

std::shared_ptr<const MeshData> ModelMesh::renderMesh() const { return surface_ ? surface_->mesh : nullptr; }

glm::vec4 ModelMesh::renderColor() const { return surface_ ? surface_->color : glm::vec4(1.f); }

const SurfaceMaps* ModelMesh::renderSurface() const {
  if (!surface_) return nullptr;
  const SurfaceMaps& maps = surface_->maps;
  return maps.baseColor || maps.normal || maps.metallicRoughness ? &maps : nullptr;
}

std::span<const glm::mat4> ModelMesh::renderSkin() const {
  if (!skin_) return {};
  // Asked for by each pass (shadows, the scene): once a frame is enough.
  const uint64_t frame = time().frameCount;
  if (frame != paletteFrame_) {
    // Joints that move after this point show up in the next frame, unless updateSkin is called
    // directly.
    paletteFrame_ = frame;
    updateSkin();
  }
  return palette_;
}

}  // namespace wt
