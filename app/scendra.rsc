# The program's own resources.

version { file "6.5.0" productversion "6.5" product "Korrim Scendra"
          company "Korrim" description "Korrim Scendra video editor" }

# The message shown when the machine has too little memory, by the user's
# country: pairs of a country code and a string number, ended by country 0
# with the string for every other country.
resource 'RCDT' 1000 {
  i16 1 9000
  i16 46 9001
  i16 31 9002
  i16 49 9003
  i16 34 9004
  i16 39 9005
  i16 33 9006
  i16 0 9000
}

strings {
  9000 "There is insufficient RAM for Korrim Scendra to run.\n(%sK required)"
  9001 "Det finns inte tillräckligt med RAM-minne för att köra Korrim Scendra.\n(%sK krävs)"
  9002 "Er is onvoldoende RAM-geheugen om Korrim Scendra uit te voeren.\n(%sK vereist)"
  9003 "Es ist nicht genügend Arbeitsspeicher vorhanden, um Korrim Scendra auszuführen.\n(%sK erforderlich)"
  9004 "No hay suficiente memoria RAM para ejecutar Korrim Scendra.\n(se requieren %sK)"
  9005 "La memoria RAM non è sufficiente per eseguire Korrim Scendra.\n(%sK richiesti)"
  9006 "Il n'y a pas assez de mémoire vive pour exécuter Korrim Scendra.\n(%sK requis)"
}
