// The navigation backend of the web build: the page's Recast/Detour module (compiled to
// WebAssembly, from npm) driven for the game's NavMesh and NavCrowd (src/platform/nav/web/).
// Meshes and crowds are kept here under integer handles; vectors cross as plain numbers and
// bulk data through the game's heap.
"use strict";

const RanksNavigation = {
  R: null,
  meshes: [null],
  crowds: [null],

  // Called by the page once the module has loaded, before the game starts.
  init(recast) {
    const R = recast;
    this.R = R;
    this.rc = new R.Recast();
    this.ctx = new R.rcContext();
    this.filter = new R.dtQueryFilter();
    this.filter.setIncludeFlags(1);
    this.polyRef = new R.UnsignedIntRef();
    this.point = new R.Vec3();
    this.over = new R.BoolRef();
    this.height = new R.FloatRef();
    this.count = new R.IntRef();
  },

  failed(status) {
    return (status & 0x80000000) !== 0;
  },

  floats(values) {
    const a = new this.R.FloatArray();
    a.copy(values, values.length);
    return a;
  },

  // plan: the build plan (see NavBuildPlan.h) as plain arrays and numbers. Returns
  // {handle, polygons, bmin, bmax} or {error: step that failed}.
  build(plan) {
    const { R, rc, ctx } = this;
    const made = [];
    const keep = (x) => (made.push(x), x);
    try {
      const verts = keep(this.floats(plan.verts));
      const tris = keep(new R.IntArray());
      tris.copy(plan.tris, plan.tris.length);
      const nv = plan.verts.length / 3, nt = plan.tris.length / 3;
      const areas = keep(new R.UnsignedCharArray());
      areas.resize(nt);
      for (let i = 0; i < nt; ++i) areas.set(i, 0);

      const solid = rc.allocHeightfield();
      if (!rc.createHeightfield(ctx, solid, plan.width, plan.height, plan.bmin, plan.bmax, plan.cs, plan.ch))
        return { error: 1 };
      rc.markWalkableTriangles(ctx, plan.walkableSlopeAngle, verts, nv, tris, nt, areas);
      if (!rc.rasterizeTriangles(ctx, verts, nv, tris, areas, nt, solid, plan.walkableClimb)) return { error: 2 };
      rc.filterLowHangingWalkableObstacles(ctx, plan.walkableClimb, solid);
      rc.filterLedgeSpans(ctx, plan.walkableHeight, plan.walkableClimb, solid);
      rc.filterWalkableLowHeightSpans(ctx, plan.walkableHeight, solid);
      const chf = rc.allocCompactHeightfield();
      if (!rc.buildCompactHeightfield(ctx, plan.walkableHeight, plan.walkableClimb, solid, chf)) return { error: 3 };
      rc.freeHeightfield(solid);

      for (const o of plan.obstacles) {
        const outline = keep(this.floats(o.points));
        rc.markConvexPolyArea(ctx, outline, o.count, o.low, o.high, 0, chf);
      }
      for (const c of plan.cylinders) rc.markCylinderArea(ctx, c.base, c.radius, c.height, 0, chf);
      if (plan.walkableRadius > 0 && !rc.erodeWalkableArea(ctx, plan.walkableRadius, chf)) return { error: 4 };
      if (!rc.buildDistanceField(ctx, chf) || !rc.buildRegions(ctx, chf, 0, plan.minRegionArea, plan.mergeRegionArea))
        return { error: 5 };
      const cset = rc.allocContourSet();
      if (!rc.buildContours(ctx, chf, plan.maxSimplificationError, plan.maxEdgeLen, cset, R.RC_CONTOUR_TESS_WALL_EDGES))
        return { error: 6 };
      const pmesh = rc.allocPolyMesh();
      if (!rc.buildPolyMesh(ctx, cset, plan.maxVertsPerPoly, pmesh)) return { error: 7 };
      const polygons = pmesh.get_npolys();
      if (polygons === 0) return { error: 8 };
      const dmesh = rc.allocPolyMeshDetail();
      if (!rc.buildPolyMeshDetail(ctx, pmesh, chf, plan.detailSampleDist, plan.detailSampleMaxError, dmesh))
        return { error: 9 };
      rc.freeCompactHeightfield(chf);
      rc.freeContourSet(cset);

      const walkable = 63; // Recast's walkable area
      for (let i = 0; i < polygons; ++i) pmesh.set_flags(i, pmesh.get_areas(i) === walkable ? 1 : 0);
      for (let i = 0; i < dmesh.get_nverts(); ++i) dmesh.set_verts(i * 3 + 1, dmesh.get_verts(i * 3 + 1) - plan.lower);

      const params = keep(new R.dtNavMeshCreateParams());
      const builder = keep(new R.DetourNavMeshBuilder());
      builder.setPolyMeshCreateParams(params, pmesh);
      builder.setPolyMeshDetailCreateParams(params, dmesh);
      params.set_walkableHeight(plan.agentHeight);
      params.set_walkableRadius(plan.agentRadius);
      params.set_walkableClimb(plan.agentMaxClimb);
      const bmin = [], bmax = [];
      for (let axis = 0; axis < 3; ++axis) {
        bmin.push(pmesh.get_bmin(axis) - (axis === 1 ? plan.lower : 0));
        bmax.push(pmesh.get_bmax(axis) - (axis === 1 ? plan.lower : 0));
        params.set_bmin(axis, bmin[axis]);
        params.set_bmax(axis, bmax[axis]);
      }
      params.set_cs(plan.cs);
      params.set_ch(plan.ch);
      params.set_buildBvTree(true);
      const data = builder.createNavMeshData(params);
      rc.freePolyMesh(pmesh);
      rc.freePolyMeshDetail(dmesh);
      if (!data.get_success()) return { error: 10 };
      const mesh = new R.NavMesh();
      if (!mesh.initSolo(data.get_navMeshData())) return { error: 11 };
      const query = new R.NavMeshQuery();
      if (this.failed(query.init(mesh, 2048))) return { error: 12 };
      this.meshes.push({ mesh, query, climb: plan.agentMaxClimb });
      return { handle: this.meshes.length - 1, polygons, bmin, bmax };
    } finally {
      for (const x of made) R.destroy(x);
    }
  },

  freeMesh(handle) {
    const m = this.meshes[handle];
    if (!m) return;
    m.query.destroy();
    m.mesh.destroy();
    this.meshes[handle] = null;
  },

  // The nearest polygon within the box; 0 when none. The point goes to `out`.
  nearest(handle, center, half, out) {
    const m = this.meshes[handle];
    if (this.failed(m.query.findNearestPoly(center, half, this.filter, this.polyRef, this.point, this.over))) return 0;
    const ref = this.polyRef.get_value() >>> 0;
    if (ref) this.readPoint(out);
    return ref;
  },

  readPoint(out) {
    out[0] = this.point.get_x();
    out[1] = this.point.get_y();
    out[2] = this.point.get_z();
  },

  // True when `ref` is a walkable polygon that `pos` stands over within climbing height; the
  // point on it goes to `out`.
  standsOver(handle, ref, pos, out) {
    const m = this.meshes[handle];
    const found = m.mesh.getTileAndPolyByRef(ref);
    if (this.failed(found.get_status()) || !(found.get_poly().get_flags() & 1)) return false;
    if (this.failed(m.query.closestPointOnPoly(ref, pos, this.point, this.over)) || !this.over.get_value())
      return false;
    const climb = found.get_tile().get_header().get_walkableClimb();
    if (Math.abs(pos[1] - this.point.get_y()) > climb) return false;
    this.readPoint(out);
    return true;
  },

  closestOnPoly(handle, ref, pos, out) {
    const m = this.meshes[handle];
    if (this.failed(m.query.closestPointOnPoly(ref, pos, this.point, this.over))) return false;
    this.readPoint(out);
    return true;
  },

  // Corners of the path as [x, y, z, ...]; status: 0 none, 1 partial, 2 complete.
  findPath(handle, startRef, endRef, start, end, maxPath) {
    const { R } = this;
    const m = this.meshes[handle];
    const path = new R.UnsignedIntArray();
    const straight = new R.FloatArray();
    const flags = new R.UnsignedCharArray();
    const refs = new R.UnsignedIntArray();
    try {
      const status = m.query.findPath(startRef, endRef, start, end, this.filter, path, maxPath);
      const n = path.get_size();
      if (this.failed(status) || n === 0) return { status: 0, corners: [] };
      let goal = end;
      const last = path.get(n - 1) >>> 0;
      const partial = last !== endRef;
      if (partial) {
        m.query.closestPointOnPoly(last, end, this.point, this.over);
        goal = [this.point.get_x(), this.point.get_y(), this.point.get_z()];
      }
      m.query.findStraightPath(start, goal, path, straight, flags, refs, this.count, maxPath, 0);
      const corners = [];
      for (let i = 0; i < this.count.get_value() * 3; ++i) corners.push(straight.get(i));
      return { status: partial || status & (1 << 6) ? 1 : 2, corners };
    } finally {
      for (const x of [path, straight, flags, refs]) R.destroy(x);
    }
  },

  // {t, normal, lastRef} of the walk from start toward end, or null.
  raycast(handle, startRef, start, end) {
    const { R } = this;
    const m = this.meshes[handle];
    const hit = new R.dtRaycastHit();
    try {
      if (this.failed(m.query.raycast(startRef, start, end, this.filter, 0, hit, 0))) return null;
      const count = hit.get_pathCount();
      return {
        t: hit.get_t(),
        normal: [hit.get_hitNormal(0), hit.get_hitNormal(1), hit.get_hitNormal(2)],
        lastRef: count > 0 ? hit.get_path(count - 1) >>> 0 : 0,
      };
    } finally {
      R.destroy(hit);
    }
  },

  polyHeight(handle, ref, pos) {
    const m = this.meshes[handle];
    if (this.failed(m.query.getPolyHeight(ref, pos, this.height))) return null;
    return this.height.get_value();
  },

  // --- crowds ---

  createCrowd(meshHandle, capacity, maxRadius, avoid) {
    const { R } = this;
    const crowd = new R.dtCrowd();
    if (!crowd.init(capacity, maxRadius, this.meshes[meshHandle].mesh.getNavMesh())) {
      R.destroy(crowd);
      return 0;
    }
    crowd.getEditableFilter(0).setIncludeFlags(1);
    const params = crowd.getObstacleAvoidanceParams(0);
    params.set_velBias(avoid.velBias);
    params.set_adaptiveDivs(avoid.adaptiveDivs);
    params.set_adaptiveRings(avoid.adaptiveRings);
    params.set_adaptiveDepth(avoid.adaptiveDepth);
    crowd.setObstacleAvoidanceParams(0, params);
    this.crowds.push({ crowd, params: new R.dtCrowdAgentParams() });
    return this.crowds.length - 1;
  },

  freeCrowd(handle) {
    const c = this.crowds[handle];
    if (!c) return;
    this.R.destroy(c.params);
    this.R.destroy(c.crowd);
    this.crowds[handle] = null;
  },

  // p: radius, height, maxAcceleration, maxSpeed, collisionQueryRange, pathOptimizationRange,
  // separationWeight, updateFlags, obstacleAvoidanceType, queryFilterType
  agentParams(c, p) {
    const a = c.params;
    a.set_radius(p[0]);
    a.set_height(p[1]);
    a.set_maxAcceleration(p[2]);
    a.set_maxSpeed(p[3]);
    a.set_collisionQueryRange(p[4]);
    a.set_pathOptimizationRange(p[5]);
    a.set_separationWeight(p[6]);
    a.set_updateFlags(p[7]);
    a.set_obstacleAvoidanceType(p[8]);
    a.set_queryFilterType(p[9]);
    return a;
  },

  addAgent(handle, pos, p) {
    const c = this.crowds[handle];
    return c.crowd.addAgent(pos, this.agentParams(c, p));
  },

  updateAgent(handle, index, p) {
    const c = this.crowds[handle];
    c.crowd.updateAgentParameters(index, this.agentParams(c, p));
  },

  setVelocity(handle, index, v) {
    const agent = this.crowds[handle].crowd.getEditableAgent(index);
    for (let i = 0; i < 3; ++i) agent.set_vel(i, v[i]);
  },

  // Before a step, per agent: its speed cap, steering flags and neighbour range (and whether its
  // walls are gathered afresh), as NavCrowd::Step works them out.
  steer(handle, index, maxSpeed, updateFlags, range, resetBoundary) {
    const agent = this.crowds[handle].crowd.getEditableAgent(index);
    const params = agent.get_params();
    params.set_maxSpeed(maxSpeed);
    params.set_updateFlags(updateFlags);
    if (resetBoundary) agent.get_boundary().reset();
    params.set_collisionQueryRange(range);
  },

  // An agent's state into `out` (see AgentState in nav/web/NavCrowd.cpp): position, velocity,
  // target state, corner count, four corners, their flags.
  read(handle, index, out, at) {
    const agent = this.crowds[handle].crowd.getAgent(index);
    for (let i = 0; i < 3; ++i) {
      out[at + i] = agent.get_npos(i);
      out[at + 3 + i] = agent.get_vel(i);
    }
    out[at + 6] = agent.get_targetState();
    const corners = agent.get_ncorners();
    out[at + 7] = corners;
    for (let i = 0; i < corners * 3; ++i) out[at + 8 + i] = agent.get_cornerVerts(i);
    for (let i = 0; i < corners; ++i) out[at + 20 + i] = agent.get_cornerFlags(i);
  },
};

globalThis.RanksNavigation = RanksNavigation;
