/*QUAKED worldspawn (0 0 0) ?
Cindral's own definitions of the game's classes; a mod's .qc can be chosen in the options.
The level itself. Keys: "message" (level name), "wad", "worldtype" (0 medieval, 1 metal, 2 base), "sounds" (CD track).
*/

/*QUAKED info_player_start (1 0 0) (-16 -16 -24) (16 16 32)
Where the player starts in single player.
*/
/*QUAKED info_player_start2 (1 0 0) (-16 -16 -24) (16 16 32)
Start after finishing an episode (start map only).
*/
/*QUAKED info_player_deathmatch (1 0 1) (-16 -16 -24) (16 16 32)
A deathmatch spawn point.
*/
/*QUAKED info_player_coop (1 0 1) (-16 -16 -24) (16 16 32)
A cooperative spawn point.
*/
/*QUAKED info_intermission (1 0.5 0.5) (-16 -16 -16) (16 16 16)
Camera for the end-of-level screen. "mangle" is pitch yaw roll.
*/
/*QUAKED info_teleport_destination (0.5 0.5 0.5) (-8 -8 -8) (8 8 32)
Where a teleporter sends its traveller. Needs a "targetname".
*/
/*QUAKED info_null (0 0.5 0) (-4 -4 -4) (4 4 4)
A target point for spotlights; removed when the level starts.
*/
/*QUAKED info_notnull (0 0.5 0) (-4 -4 -4) (4 4 4)
A target point that stays in the level.
*/

/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8) START_OFF
~2
A light. "light" brightness (300), "style", "targetname" to switch it.
*/
/*QUAKED light_fluoro (0 1 0) (-8 -8 -8) (8 8 8) START_OFF
~2
A humming fluorescent light.
*/
/*QUAKED light_fluorospark (0 1 0) (-8 -8 -8) (8 8 8)
~2
A sparking, buzzing fluorescent light.
*/
/*QUAKED light_globe (0 1 0) (-8 -8 -8) (8 8 8)
~2
A globe light sprite.
*/
/*QUAKED light_torch_small_walltorch (0 0.5 0) (-10 -10 -20) (10 10 20)
~2
A wall torch.
*/
/*QUAKED light_flame_large_yellow (0 1 0) (-10 -10 -12) (12 12 18)
~2
A large flame.
*/
/*QUAKED light_flame_small_yellow (0 1 0) (-8 -8 -8) (8 8 8) START_OFF
~2
A small flame.
*/
/*QUAKED light_flame_small_white (0 1 0) (-10 -10 -40) (10 10 40) START_OFF
~2
A small white flame.
*/

/*QUAKED item_health (0.3 0.3 1) (0 0 0) (32 32 32) rotten megahealth
A health box: 25, rotten 5-10, megahealth 100 over the limit.
*/
/*QUAKED item_armor1 (0 0.5 0.8) (-16 -16 0) (16 16 32)
Green armour.
*/
/*QUAKED item_armor2 (0 0.5 0.8) (-16 -16 0) (16 16 32)
Yellow armour.
*/
/*QUAKED item_armorInv (0 0.5 0.8) (-16 -16 0) (16 16 32)
Red armour.
*/
/*QUAKED item_shells (0 0.5 0.8) (0 0 0) (32 32 32) big
Shotgun shells.
*/
/*QUAKED item_spikes (0 0.5 0.8) (0 0 0) (32 32 32) big
Nails.
*/
/*QUAKED item_rockets (0 0.5 0.8) (0 0 0) (32 32 32) big
Rockets.
*/
/*QUAKED item_cells (0 0.5 0.8) (0 0 0) (32 32 32) big
Cells.
*/
/*QUAKED item_key1 (0 0.5 0.8) (-16 -16 -24) (16 16 32)
The silver key.
*/
/*QUAKED item_key2 (0 0.5 0.8) (-16 -16 -24) (16 16 32)
The gold key.
*/
/*QUAKED item_sigil (0 0.5 0.8) (-16 -16 -24) (16 16 32) E1 E2 E3 E4
An episode rune.
*/
/*QUAKED item_artifact_super_damage (0 0.5 0.8) (-16 -16 -24) (16 16 32)
Quad damage.
*/
/*QUAKED item_artifact_invulnerability (0 0.5 0.8) (-16 -16 -24) (16 16 32)
Pentagram of protection.
*/
/*QUAKED item_artifact_invisibility (0 0.5 0.8) (-16 -16 -24) (16 16 32)
Ring of shadows.
*/
/*QUAKED item_artifact_envirosuit (0 0.5 0.8) (-16 -16 -24) (16 16 32)
Biosuit.
*/
/*QUAKED weapon_supershotgun (0 0.5 0.8) (-16 -16 0) (16 16 32)
*/
/*QUAKED weapon_nailgun (0 0.5 0.8) (-16 -16 0) (16 16 32)
*/
/*QUAKED weapon_supernailgun (0 0.5 0.8) (-16 -16 0) (16 16 32)
*/
/*QUAKED weapon_grenadelauncher (0 0.5 0.8) (-16 -16 0) (16 16 32)
*/
/*QUAKED weapon_rocketlauncher (0 0.5 0.8) (-16 -16 0) (16 16 32)
*/
/*QUAKED weapon_lightning (0 0.5 0.8) (-16 -16 0) (16 16 32)
*/

/*QUAKED monster_army (1 0 0) (-16 -16 -24) (16 16 40) Ambush
Grunt.
*/
/*QUAKED monster_dog (1 0 0) (-32 -32 -24) (32 32 40) Ambush
Rottweiler.
*/
/*QUAKED monster_ogre (1 0 0) (-32 -32 -24) (32 32 64) Ambush
*/
/*QUAKED monster_knight (1 0 0) (-16 -16 -24) (16 16 40) Ambush
*/
/*QUAKED monster_hell_knight (1 0 0) (-16 -16 -24) (16 16 40) Ambush
*/
/*QUAKED monster_wizard (1 0 0) (-16 -16 -24) (16 16 40) Ambush
Scrag.
*/
/*QUAKED monster_demon1 (1 0 0) (-32 -32 -24) (32 32 64) Ambush
Fiend.
*/
/*QUAKED monster_shambler (1 0 0) (-32 -32 -24) (32 32 64) Ambush
*/
/*QUAKED monster_zombie (1 0 0) (-16 -16 -24) (16 16 32) Crucified ambush
*/
/*QUAKED monster_enforcer (1 0 0) (-16 -16 -24) (16 16 40) Ambush
*/
/*QUAKED monster_shalrath (1 0 0) (-32 -32 -24) (32 32 48) Ambush
Vore.
*/
/*QUAKED monster_tarbaby (1 0 0) (-16 -16 -24) (16 16 24) Ambush
Spawn.
*/
/*QUAKED monster_fish (1 0 0) (-16 -16 -24) (16 16 24) Ambush
Rotfish.
*/
/*QUAKED monster_oldone (1 0 0) (-16 -16 -24) (16 16 32)
The final boss.
*/
/*QUAKED monster_boss (1 0 0) (-128 -128 -24) (128 128 256)
Chthon.
*/

/*QUAKED func_door (0 0.5 0.8) ? START_OPEN x DOOR_DONT_LINK GOLD_KEY SILVER_KEY TOGGLE
A sliding door. "angle" direction, "speed", "wait" (-1 stays), "lip", "dmg", "message", "sounds".
*/
/*QUAKED func_door_secret (0 0.5 0.8) ? open_once 1st_left 1st_down no_shoot always_shoot
A secret door that slides back and then sideways.
*/
/*QUAKED func_plat (0 0.5 0.8) ? PLAT_LOW_TRIGGER
A lift. "height", "speed", "sounds".
*/
/*QUAKED func_train (0 0.5 0.8) ?
A mover that follows path_corners from its "target".
*/
/*QUAKED func_button (0 0.5 0.8) ?
A button. "angle", "speed", "lip", "wait", "health" (shoot to press), "target".
*/
/*QUAKED func_wall (0 0.5 0.8) ?
A wall that can be switched (its texture frame) and moved by other entities.
*/
/*QUAKED func_illusionary (0 0.5 0.8) ?
Solid-looking but passable.
*/
/*QUAKED func_episodegate (0 0.5 0.8) ? E1 E2 E3 E4
Appears only when the episode is completed.
*/
/*QUAKED func_bossgate (0 0.5 0.8) ?
Opens when all four runes are taken.
*/
/*QUAKED trigger_multiple (0.5 0.5 0.5) ? notouch
Fires its targets each time it is touched (after "wait").
*/
/*QUAKED trigger_once (0.5 0.5 0.5) ? notouch
Fires its targets once.
*/
/*QUAKED trigger_relay (0.5 0.5 0.5) (-8 -8 -8) (8 8 8)
Passes an event on, after "delay".
*/
/*QUAKED trigger_secret (0.5 0.5 0.5) ?
Counts a secret when touched.
*/
/*QUAKED trigger_counter (0.5 0.5 0.5) ? nomessage
Fires after "count" activations.
*/
/*QUAKED trigger_teleport (0.5 0.5 0.5) ? PLAYER_ONLY SILENT
Sends the toucher to the info_teleport_destination named by "target".
*/
/*QUAKED trigger_changelevel (0.5 0.5 0.5) ? NO_INTERMISSION
Ends the level; "map" names the next one.
*/
/*QUAKED trigger_setskill (0.5 0.5 0.5) ?
Sets the skill to "message" (0-3).
*/
/*QUAKED trigger_onlyregistered (0.5 0.5 0.5) ?
Fires only in the registered game.
*/
/*QUAKED trigger_hurt (0.5 0.5 0.5) ?
Hurts what touches it by "dmg" per second.
*/
/*QUAKED trigger_push (0.5 0.5 0.5) ? PUSH_ONCE
Pushes along "angle" at "speed".
*/
/*QUAKED trigger_monsterjump (0.5 0.5 0.5) ?
Makes monsters jump along "angle".
*/

/*QUAKED path_corner (0.5 0.3 0) (-8 -8 -8) (8 8 8)
A stop of a func_train or a monster's patrol; "target" names the next.
*/
/*QUAKED misc_fireball (0 0.5 0.8) (-8 -8 -8) (8 8 8)
Throws lava balls at "speed".
*/
/*QUAKED misc_explobox (0 0.5 0.8) (0 0 0) (32 32 64)
An exploding barrel.
*/
/*QUAKED misc_explobox2 (0 0.5 0.8) (0 0 0) (32 32 32)
A small exploding barrel.
*/
/*QUAKED misc_teleporttrain (0 0.5 0.8) (-8 -8 -8) (8 8 8)
The moving teleporter of the final level.
*/
/*QUAKED trap_spikeshooter (0 0.5 0.8) (-8 -8 -8) (8 8 8) superspike laser
Shoots along "angle" when triggered.
*/
/*QUAKED trap_shooter (0 0.5 0.8) (-8 -8 -8) (8 8 8) superspike laser
Shoots along "angle" every "wait" seconds.
*/
/*QUAKED air_bubbles (0 0.5 0.8) (-8 -8 -8) (8 8 8)
Bubbles rising from under water.
*/
/*QUAKED ambient_comp_hum (0.3 0.1 0.6) (-10 -10 -8) (10 10 8)
*/
/*QUAKED ambient_drip (0.3 0.1 0.6) (-10 -10 -8) (10 10 8)
*/
/*QUAKED ambient_drone (0.3 0.1 0.6) (-10 -10 -8) (10 10 8)
*/
/*QUAKED ambient_suck_wind (0.3 0.1 0.6) (-10 -10 -8) (10 10 8)
*/
/*QUAKED ambient_swamp1 (0.3 0.1 0.6) (-10 -10 -8) (10 10 8)
*/
/*QUAKED ambient_swamp2 (0.3 0.1 0.6) (-10 -10 -8) (10 10 8)
*/
/*QUAKED ambient_light_buzz (0.3 0.1 0.6) (-10 -10 -8) (10 10 8)
*/
/*QUAKED ambient_flouro_buzz (0.3 0.1 0.6) (-10 -10 -8) (10 10 8)
*/
/*QUAKED ambient_thunder (0.3 0.1 0.6) (-10 -10 -8) (10 10 8)
*/
